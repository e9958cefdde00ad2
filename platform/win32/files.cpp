// Folders, files, text, environment and clock on Windows, through the ANSI ("A") functions, so
// that every path is text in the ANSI code page.
#include "platform/win32/windows_api.h"
// The rest after windows.h, which they need.
#include <aclapi.h>
#include <imagehlp.h>
#include <sddl.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace platform {
namespace {

bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

std::string WithSeparator(std::string path) {
  if (!EndsWithSeparator(path)) path += kSeparator;
  return path;
}

std::string WithoutSeparator(std::string path) {
  // "C:\" stays: the root of a drive needs its separator.
  while (path.size() > 1 && EndsWithSeparator(path) && !(path.size() == 3 && path[1] == ':')) path.pop_back();
  return path;
}

// The SID of the user this process runs as, in its string form; "" when it cannot be had.
std::string UserSid() {
  std::string text;
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return text;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buffer(size ? size : 1);
  char* sid = nullptr;
  if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
      ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

// Whether the handle's file is owned by the user this process runs as.
bool OwnedByUser(HANDLE file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  bool same = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
      auto* user = reinterpret_cast<TOKEN_USER*>(buffer.data());
      same = EqualSid(user->User.Sid, owner) != 0;
    }
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return same;
}

}  // namespace

std::string ExecutableName(const std::string& base) { return base + ".exe"; }

bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '\\' || path[0] == '/') return true;
  char c = path[0];
  return path.size() >= 2 && path[1] == ':' && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
}

std::string FileUrl(const std::string& path) {
  std::string url = "file:///";
  for (char c : path) url += c == '\\' ? '/' : c;
  return url;
}

std::string PathParameter(const std::string& path) { return "\"" + path + "\""; }

std::string AnsiFromUtf16(const std::u16string& text) {
  if (text.empty()) return "";
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  int n = static_cast<int>(text.size());
  // No "best fit": a character that the code page lacks becomes "?", not a look-alike.
  int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, n, nullptr, 0, "?", nullptr);
  if (size <= 0) return "";
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, n, out.data(), size, "?", nullptr);
  return out;
}

std::string Utf8FileName(const std::string& path) {
  if (path.empty()) return "";
  int n = static_cast<int>(path.size());
  int wide_size = MultiByteToWideChar(CP_ACP, 0, path.data(), n, nullptr, 0);
  if (wide_size <= 0) return path;
  std::wstring wide(static_cast<size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), n, wide.data(), wide_size);
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return path;
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_size, out.data(), size, nullptr, nullptr);
  return out;
}

std::string GetEnv(const std::string& name) {
  DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (size == 0) return "";
  std::string value(size, '\0');
  DWORD got = GetEnvironmentVariableA(name.c_str(), value.data(), size);
  value.resize(got < size ? got : 0);
  return value;
}

std::string UserConfigFolder() {
  char buffer[MAX_PATH + 1] = {0};
  if (SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK || !buffer[0]) return "";
  return WithSeparator(buffer);
}

std::string ProgramFileName() {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    if (n < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

std::string TempFolder() {
  char temp[MAX_PATH + 2] = {0};
  DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) return "";
  std::string path(temp, n);
  // The long form, so that it compares equal to a program path in the same folder.
  DWORD size = GetLongPathNameA(path.c_str(), nullptr, 0);
  if (size > 0) {
    std::string longer(size, '\0');
    DWORD got = GetLongPathNameA(path.c_str(), longer.data(), size);
    if (got > 0 && got < size) path.assign(longer.data(), got);
  }
  return WithSeparator(path);
}

std::string CurrentFolder() {
  DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return "";
  std::string path(size, '\0');
  DWORD got = GetCurrentDirectoryA(size, path.data());
  if (got == 0 || got >= size) return "";
  path.resize(got);
  return WithSeparator(path);
}

int64_t FileSize(const std::string& path) {
  if (path.empty()) return -1;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    // Some file systems refuse a folder given with its final separator.
    if (!EndsWithSeparator(path) || !GetFileAttributesExA(WithoutSeparator(path).c_str(), GetFileExInfoStandard, &data))
      return -1;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -2;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool CreateFolder(const std::string& path) {
  return CreateDirectoryA(WithoutSeparator(path).c_str(), nullptr) != 0;
}

bool CreateFolderPath(const std::string& path) {
  // MakeSureDirectoryPathExists creates the folders up to the last "\", so the path ends with one.
  std::string folder;
  for (char c : path) folder += c == '/' ? '\\' : c;
  folder = WithSeparator(folder);
  MakeSureDirectoryPathExists(folder.c_str());
  return FileSize(folder) == -2;
}

bool RenameFile(const std::string& source, const std::string& target) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when target exists: the check and the
  // move are one step.
  return MoveFileExA(source.c_str(), target.c_str(), 0) != 0;
}

bool DeleteFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

namespace {

// Writes all of bytes to file, in pieces that WriteFile can take; false when a piece fails.
bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(bytes.size() - done > (1u << 30) ? (1u << 30) : bytes.size() - done);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

}  // namespace

bool WritePrivateFile(const std::string& path, const std::string& bytes) {
  // A new file grants access to the user alone (a protected access list of one entry); a
  // link, a device or another user's file is never written.
  SECURITY_ATTRIBUTES private_access = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  std::string sid = UserSid();
  if (!sid.empty())
    ConvertStringSecurityDescriptorToSecurityDescriptorA(("D:P(A;;FA;;;" + sid + ")").c_str(), SDDL_REVISION_1,
                                                         &private_access.lpSecurityDescriptor, nullptr);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE | READ_CONTROL, 0, &private_access, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (private_access.lpSecurityDescriptor) LocalFree(private_access.lpSecurityDescriptor);
  if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
      return false;
    file = CreateFileA(path.c_str(), GENERIC_WRITE | READ_CONTROL, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) || !OwnedByUser(file) ||
        !SetEndOfFile(file)) {
      CloseHandle(file);
      return false;
    }
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = WriteAll(file, bytes);
  bool closed = CloseHandle(file) != 0;
  return closed && written;
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  std::string target = path;
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A link: the file it leads to is the one replaced, the link stays.
    HANDLE link = CreateFileA(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (link == INVALID_HANDLE_VALUE) return false;
    char final_path[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleA(link, final_path, sizeof final_path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(link);
    if (n == 0 || n >= sizeof final_path) return false;
    target.assign(final_path, n);
    attributes = GetFileAttributesA(target.c_str());
  }
  // A read-only file, which could not be written in place, is not replaced either.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT |
                     FILE_ATTRIBUTE_READONLY)))
    return false;
  size_t cut = target.find_last_of("\\/:");
  std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
  std::string name = target.substr(folder.size());
  if (name.empty()) return false;
  // A name cut in the middle could split a double-byte character of the code page.
  if (name.size() > 160) name = "tavlen";

  // A new file of its own beside the target, so that the move stays on one volume.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char unique[64];
    std::snprintf(unique, sizeof unique, ".%lu-%u-%llx.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                  counter++, static_cast<unsigned long long>(GetTickCount64()));
    temp = folder + "." + name + unique;
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(file, bytes) && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

bool CopyFile(const std::string& source, const std::string& target) {
  return CopyFileA(source.c_str(), target.c_str(), FALSE) != 0;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((WithSeparator(folder) + "*.*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND && FileSize(folder) == -2;
  do {
    std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    FolderEntry entry;
    entry.name = name;
    entry.is_folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back(entry);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return true;
}

int64_t Now() {
  // Local wall-clock time counted as seconds since 1970, as the platform's date words give it.
  SYSTEMTIME local;
  GetLocalTime(&local);
  FILETIME ft;
  if (!SystemTimeToFileTime(&local, &ft)) return 0;
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  return static_cast<int64_t>((t.QuadPart - 116444736000000000ULL) / 10000000ULL);
}

void Delay(int milliseconds) {
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace platform
