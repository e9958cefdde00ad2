/*
 * These are simpler forms of TempFolder and FileSize: TMPDIR or /tmp with the path left
 * unresolved, and sizes that are -1 when missing and -2 for folders.
 */
#include <sys/stat.h>

#include <cstdlib>

#include "platform/platform.h"

namespace platform {

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace platform
