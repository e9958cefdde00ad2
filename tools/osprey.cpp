// A stand-in for the profile editor Osprey, for machines that have none.
//   Osprey [name]   adds the profile "name" (every key, values empty) to the per-user Tavlen.ini
//                   when it lacks it, then opens the file in $VISUAL or $EDITOR and waits.
#include <cstdio>
#include <string>
#include <vector>

#include "common/paths.h"
#include "common/profiles.h"
#include "platform/platform.h"

using namespace tavlen;

namespace {

const char* const kKeys[] = {"applicationname", "serverpath", "serveraddress", "cgifilename",
                             "cgiaddress", "ftphost", "ftpuser", "ftppass",
                             "jqueryuicss", "jqueryuijs", "jqueryjs"};

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
  }
  return bytes;
}

// Whether the profiles file holds the profile, read the way both programs read it.
bool HasProfile(const std::string& ini_path, const std::string& name) {
  Profiles profiles;
  LoadProfiles(ini_path, profiles);
  for (const Profile& p : profiles)
    if (p.ProfileName == name) return true;
  return false;
}

// Splits an editor setting such as "code --wait" into its words; no shell is involved.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = GetAppDataPath("varnekstudio", "Tavlen");
  if (platform::FileSize(folder) != -2) {
    std::fprintf(stderr, "Osprey: no per-user folder\n");
    return 1;
  }
  std::string ini_path = folder + "Tavlen.ini";
  std::string name = argc > 1 ? argv[1] : "";
  if (!name.empty()) {
    std::string ini = ReadAll(ini_path);
    if (!HasProfile(ini_path, name)) {
      std::string add;
      if (!ini.empty() && ini.back() != '\n') add += "\r\n";
      if (!ini.empty()) add += "\r\n";
      add += "[profile:" + name + "]\r\n";
      for (const char* key : kKeys) add += std::string(key) + " = \r\n";
      std::FILE* f = std::fopen(ini_path.c_str(), "ab");
      if (!f) {
        std::fprintf(stderr, "Osprey: cannot write %s\n", ini_path.c_str());
        return 1;
      }
      std::fwrite(add.data(), 1, add.size(), f);
      std::fclose(f);
    }
  }
  std::vector<std::string> editor = Words(platform::GetEnv("VISUAL"));
  if (editor.empty()) editor = Words(platform::GetEnv("EDITOR"));
  if (editor.empty()) {
    std::fprintf(stderr, "Osprey: set VISUAL or EDITOR to edit %s\n", ini_path.c_str());
    return 0;
  }
  std::vector<std::string> parameters(editor.begin() + 1, editor.end());
  parameters.push_back(platform::PathParameter(ini_path));
  int code = 0;
  if (!platform::RunProgram(editor[0], parameters, "", true, &code)) {
    std::fprintf(stderr, "Osprey: cannot start %s\n", editor[0].c_str());
    return 1;
  }
  return 0;
}
