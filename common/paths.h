// Folder routines that both programs link: per-user folder, program folder, folder listing.
#pragma once
#include <string>
#include <vector>

namespace tavlen {

// The roaming application-data folder + company + "/" + product + "/"; both levels are
// created when missing (a failed creation is not reported).
std::string GetAppDataPath(const std::string& company, const std::string& product);
// The running program's folder, or the current folder when it runs from the temporary folder.
std::string GetProgramPath();
// Appends the full path of every file below folder, depth first, to files.
void ScanDirectory(const std::string& folder, std::vector<std::string>& files);
// Moves a non-empty Tavlen.ini of the program folder to profile_ini_path unless one is there.
void MoveProfileFileToUserFolder(const std::string& profile_ini_path);

}  // namespace tavlen
