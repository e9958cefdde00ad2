// The deployment profiles of Tavlen.ini.
#pragma once
#include <string>
#include <vector>

namespace tavlen {

struct Profile {
  std::string ProfileName;
  std::string applicationname;
  std::string serverpath;
  std::string serveraddress;
  std::string cgifilename;
  std::string cgiaddress;
  std::string ftphost;
  std::string ftpuser;
  std::string ftppass;
  std::string jqueryuicss;
  std::string jqueryuijs;
  std::string jqueryjs;
};

using Profiles = std::vector<Profile>;

// Empties profiles and fills it from ini_file; a file that cannot be read leaves it empty.
void LoadProfiles(const std::string& ini_file, Profiles& profiles);

}  // namespace tavlen
