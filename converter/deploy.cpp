#include "converter/deploy.h"

#include "common/paths.h"
#include "common/text.h"
#include "converter/textfile.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

// The part of path up to and including its last separator; "" when it has none.
std::string FolderPart(const std::string& path, const char* separators) {
  size_t last = path.find_last_of(separators);
  return last == std::string::npos ? "" : path.substr(0, last + 1);
}

// Copies source to target, replacing it, after creating every missing folder of target.
void CopyInto(const std::string& source, const std::string& target) {
  std::string folder = FolderPart(target, platform::kSeparators);
  if (!folder.empty()) platform::CreateFolderPath(folder);
  platform::CopyFile(source, target);
}

}  // namespace

bool StaysInsideFolder(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
  if (name.size() > 1 && name[1] == ':') return false;  // a drive letter
  long depth = 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t stop = name.find_first_of("/\\", start);
    if (stop == std::string::npos) stop = name.size();
    std::string_view part(name.data() + start, stop - start);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = stop + 1;
  }
  return true;
}

void CopyFrameworkFiles(Run& run) {
  const std::string& out = run.settings.ServerPath;
  run.FrameworkFiles.clear();
  ScanDirectory(run.SystemPath, run.FrameworkFiles);
  for (const std::string& path : run.FrameworkFiles) CopyInto(path, out + ReplaceString(path, run.SystemPath, ""));

  // IncludeBinary names are relative to the source's folder; none may write outside out.
  // A source may name its subfolders with either separator ("images\logo.png"): both are
  // read as the platform's own.
  std::string dir = FolderPart(run.SourceFile, "/\\");
  for (const std::string& name : run.BinaryFiles) {
    if (!StaysInsideFolder(name)) continue;
    std::string local = name;
    for (char& c : local)
      if (c == '/' || c == '\\') c = platform::kSeparator;
    CopyInto(dir + local, out + local);
  }
}

void Deploy(Run& run) {
  Settings& s = run.settings;
  run.SourceCode = "$(function () {\t$(document).ready(function () { \n" + run.SourceCode + "\n }); });";
  if (s.DoNotCopy == 0) {
    AddMessage(run, "", 0);
    AddMessage(run, "Copying...", 0);
    CopyFrameworkFiles(run);
  }
  AddMessage(run, "", 0);
  AddMessage(run, "Ready :-)", 0);
  AddMessage(run, "", 0);

  SaveTextFile(run.SourceCode, s.ServerPath + s.ApplicationName + ".js");
  run.IndexHtml = LoadTextFile(s.ServerPath + "index.html");
  run.IndexHtml = ReplaceString(run.IndexHtml, "<!-- #JQueryUiCss# -->", s.JQueryUiCss);
  run.IndexHtml = ReplaceString(run.IndexHtml, "<!-- #JQueryJs# -->", s.JQueryJs);
  run.IndexHtml = ReplaceString(run.IndexHtml, "<!-- #JQueryUiJs# -->", s.JQueryUiJs);
  run.IndexHtml = ReplaceString(run.IndexHtml, "#application#", s.ApplicationName + ".js");
  SaveTextFile(run.IndexHtml, s.ServerPath + "index.html");

  if (!run.TempSourceFile.empty()) platform::DeleteFile(run.TempSourceFile);

  // An address that names no program to start goes to the shell's handler.
  if (!platform::RunProgram(s.ServerAddress, {}, "", false)) platform::OpenWithShell(s.ServerAddress);
}

}  // namespace tavlen
