// Folders, files, environment and clock on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/platform.h"

namespace platform {
namespace {

std::string WithSeparator(std::string path) {
  if (path.empty() || path.back() != kSeparator) path += kSeparator;
  return path;
}

// The folder part of a path with its final "/"; "" for a bare name.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path that writing to path would reach: links on its last part followed (a dangling one
// too, to where its file would be made); "" when the links loop.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buffer[PATH_MAX + 1];
    ssize_t n = readlink(path.c_str(), buffer, PATH_MAX);
    if (n <= 0) return "";
    std::string link(buffer, static_cast<size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + link;
  }
  return "";
}

// Writes all of bytes to fd, through interrupted and short writes; false when a write fails.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string ExecutableName(const std::string& base) { return base; }

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string FileUrl(const std::string& path) { return "file://" + path; }

std::string PathParameter(const std::string& path) { return path; }

std::string Utf8FileName(const std::string& path) { return path; }

std::string AnsiFromUtf16(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (unit <= 0xFF) {
      out += static_cast<char>(unit);
      continue;
    }
    out += '?';
    bool high = unit >= 0xD800 && unit <= 0xDBFF;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) ++i;
  }
  return out;
}

std::string GetEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

std::string UserConfigFolder() {
  // Only an absolute XDG_CONFIG_HOME counts; a relative one is ignored as the XDG rules say.
  std::string config = GetEnv("XDG_CONFIG_HOME");
  if (!config.empty() && config[0] == '/') return WithSeparator(config);
  std::string home = GetEnv("HOME");
  if (home.empty()) return "";
  return WithSeparator(home) + ".config/";
}

std::string ProgramFileName() {
  char buffer[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

std::string TempFolder() {
  std::string temp = GetEnv("TMPDIR");
  if (temp.empty()) temp = "/tmp";
  char resolved[PATH_MAX + 1];
  if (realpath(temp.c_str(), resolved)) temp = resolved;
  return WithSeparator(temp);
}

std::string CurrentFolder() {
  char buffer[PATH_MAX + 1];
  if (!getcwd(buffer, sizeof buffer)) return "";
  return WithSeparator(buffer);
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  return static_cast<int64_t>(st.st_size);
}

bool CreateFolder(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == kSeparator) p.pop_back();
  return mkdir(p.c_str(), 0777) == 0;
}

bool CreateFolderPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return !ec && FileSize(path) == -2;
}

bool RenameFile(const std::string& source, const std::string& target) {
  // The move must never replace an existing target, so the check and the move are one step.
#ifdef SYS_renameat2
  long r = syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), 1 /* RENAME_NOREPLACE */);
  if (r == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // File systems without that flag: a hard link fails on an existing target as well.
  if (link(source.c_str(), target.c_str()) == 0) {
    unlink(source.c_str());
    return true;
  }
  return false;
}

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool WritePrivateFile(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) return false;
    fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes);
  return close(fd) == 0 && written;
}

namespace {
// An existing file written over where it is: for a file that may be written in a folder that
// takes no new file, where a replacement cannot be made beside it.
bool OverwriteInPlace(const std::string& target, const std::string& bytes) {
  int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = WriteAll(fd, bytes);
  return close(fd) == 0 && written;
}
}  // namespace

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  std::string target = FollowLinks(path);
  std::string folder = FolderOf(target);
  std::string name = target.substr(folder.size());
  if (name.empty()) return false;
  struct stat old;
  bool exists = lstat(target.c_str(), &old) == 0;
  if (exists ? !S_ISREG(old.st_mode) : errno != ENOENT) return false;
  // A file that could not be written in place is not replaced either.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;

  // A name of its own beside the target: the rename stays within one file system, and O_EXCL
  // with O_NOFOLLOW never opens anything already there. The file starts private when it
  // takes over an existing file's bits, with the umask's usual ones when it is new.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char unique[64];
    std::snprintf(unique, sizeof unique, ".%ld-%u-%lx.tmp", static_cast<long>(getpid()), counter++,
                  static_cast<unsigned long>(now.tv_nsec));
    temp = folder + "." + name.substr(0, 160) + unique;
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && exists) return OverwriteInPlace(target, bytes);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = true;
  if (exists) {
    // The owner too, as writing in place would have kept it; where the process may not give
    // it away, the file stays its own, with the bits kept.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
    ok = fchmod(fd, old.st_mode & 0777) == 0;
  }
  ok = ok && WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The new name made durable too; the file is in place whatever this gives.
  int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool CopyFile(const std::string& source, const std::string& target) {
  std::error_code ec;
  std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing, ec);
  return !ec;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  std::string base = WithSeparator(folder);
  while (struct dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    if (e->d_type == DT_DIR) entry.is_folder = true;
    else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) entry.is_folder = FileSize(base + name) == -2;
    entries.push_back(entry);
  }
  closedir(dir);
  return true;
}

int64_t Now() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  // Local wall-clock time counted as seconds since 1970, as the platform's date words give it.
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

void Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  struct timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
