/*
 * Builds the deployment profiles from the groups of an INI file: each group whose name begins with
 * "profile:" becomes one Profile, in file order, and its keys fill the fields that FieldOf names.
 */
#include "common/profiles.h"

#include <string_view>

#include "common/ini.h"
#include "common/text.h"

namespace tavlen {
namespace {

constexpr std::string_view kProfilePrefix = "profile:";

// The field of profile that holds the key name (exact lower case), nullptr for other names.
std::string* FieldOf(Profile& profile, std::string_view name) {
  // Key names match only in exact lower case; a key written "ServerPath" is ignored.
  if (name == "serverpath") return &profile.serverpath;
  if (name == "serveraddress") return &profile.serveraddress;
  if (name == "cgifilename") return &profile.cgifilename;
  if (name == "cgiaddress") return &profile.cgiaddress;
  if (name == "applicationname") return &profile.applicationname;
  if (name == "ftphost") return &profile.ftphost;
  if (name == "ftpuser") return &profile.ftpuser;
  if (name == "ftppass") return &profile.ftppass;
  if (name == "jqueryuicss") return &profile.jqueryuicss;
  if (name == "jqueryuijs") return &profile.jqueryuijs;
  if (name == "jqueryjs") return &profile.jqueryjs;
  return nullptr;
}

}  // namespace

void LoadProfiles(const std::string& ini_file, Profiles& profiles) {
  profiles.clear();
  IniContent content;
  if (!ReadIniFile(ini_file, content)) return;
  for (const IniGroup& group : content.groups) {
    if (group.name.compare(0, kProfilePrefix.size(), kProfilePrefix) != 0) continue;
    Profile& profile = profiles.emplace_back();
    // ReplaceString drops every "profile:" in the name, not only the prefix; "profile:web" gives
    // "web".
    profile.ProfileName = ReplaceString(group.name, kProfilePrefix, "");
    // Keys are applied in file order, so of duplicate keys the last wins; a group named twice
    // gives two profiles.
    for (const auto& [name, value] : group.keys)
      if (std::string* field = FieldOf(profile, name)) *field = value;
  }
}

}  // namespace tavlen
