#include "common/paths.h"

#include "common/text.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Deep enough for any real runtime folder; stops a folder link that points at its own parent.
constexpr int kMaxScanDepth = 64;

void Scan(const std::string& folder, std::vector<std::string>& files, int depth) {
  std::string base = folder;
  if (!EndsWithSeparator(base)) base += platform::kSeparator;
  std::vector<platform::FolderEntry> entries;
  if (!platform::ListFolder(base, entries)) return;
  for (const platform::FolderEntry& e : entries) {
    if (e.is_folder) {
      if (depth < kMaxScanDepth) Scan(base + e.name, files, depth + 1);
    } else {
      files.push_back(base + e.name);
    }
  }
}

}  // namespace

std::string GetAppDataPath(const std::string& company, const std::string& product) {
  std::string path = platform::UserConfigFolder();
  // No per-user folder known: create nothing, and give a path that names no folder.
  if (path.empty()) return "";
  if (!EndsWithSeparator(path)) path += platform::kSeparator;
  path += company + platform::kSeparator;
  if (platform::FileSize(path) != -2) platform::CreateFolderPath(path);
  path += product + platform::kSeparator;
  if (platform::FileSize(path) != -2) platform::CreateFolder(path);
  return path;
}

std::string GetProgramPath() {
  std::string exe = platform::ProgramFileName();
  size_t cut = exe.find_last_of("/\\");
  std::string folder = cut == std::string::npos ? std::string() : exe.substr(0, cut + 1);
  if (LCase(folder) == LCase(platform::TempFolder())) folder = platform::CurrentFolder();
  if (!EndsWithSeparator(folder)) folder += platform::kSeparator;
  return folder;
}

void ScanDirectory(const std::string& folder, std::vector<std::string>& files) { Scan(folder, files, 0); }

void MoveProfileFileToUserFolder(const std::string& profile_ini_path) {
  // Without a per-user folder the target would be relative to wherever the program was started.
  if (!platform::IsAbsolutePath(profile_ini_path)) return;
  std::string old = GetProgramPath() + "Tavlen.ini";
  if (platform::FileSize(old) != 0) platform::RenameFile(old, profile_ini_path);
}

}  // namespace tavlen
