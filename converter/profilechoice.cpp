#include "converter/profilechoice.h"

#include <vector>

#include "common/ini.h"
#include "common/paths.h"
#include "common/profiles.h"
#include "platform/platform.h"

namespace tavlen {
namespace {

std::string KestrelIniPath(const Run& run) { return run.AppDataPath + "Kestrel.ini"; }

// Starts a program of the program folder there and waits for its end; the exit code is not
// read and a program that cannot be started counts as ended.
void StartAndWait(const std::string& base, const std::vector<std::string>& parameters) {
  std::string folder = GetProgramPath();
  platform::RunProgram(folder + platform::ExecutableName(base), parameters, folder, true);
}

// The SelectedProject of Kestrel.ini; false when the file cannot be opened.
bool ReadSelectedProject(const Run& run, std::string& name) {
  IniFile ini;
  if (!ini.Open(KestrelIniPath(run))) return false;
  name = ini.ReadKey("SelectedProject");
  ini.Close();
  return true;
}

// Empties SelectedProject of an existing Kestrel.ini; writes nothing when there is none.
void ClearSelectedProject(const Run& run) {
  IniFile ini;
  if (!ini.Open(KestrelIniPath(run))) return;
  ini.WriteKey("SelectedProject", "");
  ini.Close();
}

bool HasProfile(const Profiles& profiles, const std::string& name) {
  for (const Profile& p : profiles)
    if (p.ProfileName == name) return true;
  return false;
}

// The settings of every profile of that name, in list order: the last one decides.
void TakeSettings(Run& run) {
  Settings& s = run.settings;
  for (const Profile& p : run.profiles) {
    if (p.ProfileName != s.ProfileName) continue;
    s.ServerPath = p.serverpath;
    AddMessage(run, "Setting ServerPath to: '" + s.ServerPath + "'", 0);
    s.ServerAddress = p.serveraddress;
    AddMessage(run, "Setting ServerAddress to: '" + s.ServerAddress + "'", 0);
    s.ApplicationName = p.applicationname;
    if (s.ApplicationName.empty()) s.ApplicationName = "application";
    else AddMessage(run, "Setting ApplicationName to: '" + s.ApplicationName + "'", 0);
    s.CgiFilename = p.cgifilename;
    if (!s.CgiFilename.empty()) AddMessage(run, "Setting CgiFilename to: '" + s.CgiFilename + "'", 0);
    s.CgiAddress = p.cgiaddress;
    if (!s.CgiAddress.empty()) AddMessage(run, "Setting CgiAddress to: '" + s.CgiAddress + "'", 0);
    s.JQueryUiCss = p.jqueryuicss;
    s.JQueryUiJs = p.jqueryuijs;
    s.JQueryJs = p.jqueryjs;
  }
}

// A file URL of the page in the output folder; a relative folder is taken from the current one.
std::string DefaultServerAddress(const std::string& server_path) {
  std::string absolute = server_path;
  if (!platform::IsAbsolutePath(absolute)) absolute = platform::CurrentFolder() + absolute;
  return platform::FileUrl(absolute + "index.html");
}

}  // namespace

std::string DefaultJQueryUiCss() {
  return std::string("<link rel=\"stylesheet\" type=\"text/css\" href=\"") + kJQueryCdnBase +
         "/ui/1.10.3/themes/smoothness/jquery-ui.css\" />";
}

std::string DefaultJQueryJs() {
  return std::string("<script src=\"") + kJQueryCdnBase + "/jquery-1.10.2.js\" type=\"text/javascript\"></script>";
}

std::string DefaultJQueryUiJs() {
  return std::string("<script src=\"") + kJQueryCdnBase + "/ui/1.10.3/jquery-ui.js\" type=\"text/javascript\"></script>";
}

bool ChooseProfile(Run& run) {
  Settings& s = run.settings;
  if (s.ProfileName.empty()) {
    AddMessage(run, "No profile set", 0);
    AddMessage(run, "Starting " + GetProgramPath() + platform::ExecutableName("Kestrel") + "...", 0);
    ClearSelectedProject(run);
    StartAndWait("Kestrel", {});
    ReadSelectedProject(run, s.ProfileName);
  }
  if (s.ProfileName.empty()) {
    AddMessage(run, "No profile found", 1);
    return false;
  }
  AddMessage(run, "ProfileName: '" + s.ProfileName + "'", 0);

  LoadProfiles(run.ProfileIniPath, run.profiles);
  run.ProfileFound = HasProfile(run.profiles, s.ProfileName) ? 1 : 0;
  if (run.ProfileFound == 0) {
    if (!platform::AskYesNo("Tavlen", "Profile '" + s.ProfileName + "' doesn't exists. Create a new one?")) return false;
    StartAndWait("Osprey", {s.ProfileName});
    StartAndWait("Kestrel", {});
    ReadSelectedProject(run, s.ProfileName);
    if (s.ProfileName.empty()) {
      AddMessage(run, "No profile found", 1);
      return false;
    }
  }

  LoadProfiles(run.ProfileIniPath, run.profiles);
  TakeSettings(run);

  if (s.ServerPath.empty()) {
    AddMessage(run, "ServerPath is not set", 1);
    return false;
  }
  if (s.ServerPath.back() != platform::kSeparator) s.ServerPath += platform::kSeparator;
  if (platform::FileSize(s.ServerPath) != -2) {
    AddMessage(run, "ServerPath doesn't exists: '" + s.ServerPath + "'", 1);
    return false;
  }
  if (s.ServerAddress.empty()) s.ServerAddress = DefaultServerAddress(s.ServerPath);
  if (s.JQueryUiCss.empty()) s.JQueryUiCss = DefaultJQueryUiCss();
  if (s.JQueryJs.empty()) s.JQueryJs = DefaultJQueryJs();
  if (s.JQueryUiJs.empty()) s.JQueryUiJs = DefaultJQueryUiJs();
  return true;
}

}  // namespace tavlen
