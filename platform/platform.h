// The thin layer under both programs: everything that differs between operating systems.
// Folder paths returned here end with the platform separator ("/" on POSIX, "\" on Windows).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

#ifdef _WIN32
constexpr char kSeparator = '\\';
// Every character that ends a folder's name in a path.
constexpr const char* kSeparators = "\\/";
#else
constexpr char kSeparator = '/';
constexpr const char* kSeparators = "/";
#endif
// The platform's executable name for a program: "Kestrel" here, "Kestrel.exe" on Windows.
std::string ExecutableName(const std::string& base);
// True when path does not depend on the current folder: "/..." on POSIX; on Windows a drive
// ("C:..."), or a leading "\" or "/" (a network path too).
bool IsAbsolutePath(const std::string& path);
// The address of a local file given by its absolute path: "file://" + path on POSIX,
// "file:///" + the path with every "\" replaced by "/" on Windows.
std::string FileUrl(const std::string& path);

// ---- folders and files ----
// The user's roaming application-data folder ($XDG_CONFIG_HOME, else $HOME/.config; the shell's
// CSIDL_APPDATA on Windows), ending with the separator; "" when there is none.
std::string UserConfigFolder();
// The running program's own full file name.
std::string ProgramFileName();
// $TMPDIR, else /tmp (the system's temporary folder on Windows), in its long (resolved) form,
// ending with the separator.
std::string TempFolder();
// The process's current folder, ending with the separator.
std::string CurrentFolder();
// 64-bit size; -1 when the path does not exist, -2 when it is a folder.
int64_t FileSize(const std::string& path);
// Creates one folder level; false on failure.
bool CreateFolder(const std::string& path);
// Creates every missing level of path; false on failure.
bool CreateFolderPath(const std::string& path);
// Renames a file; fails (false) when target exists or source does not.
bool RenameFile(const std::string& source, const std::string& target);
bool DeleteFile(const std::string& path);
// Writes bytes to a file only the user can read, never through a link and never into a file
// of another owner; an existing regular file of the user's own is replaced. False when nothing
// was written.
bool WritePrivateFile(const std::string& path, const std::string& bytes);
// Replaces path with exactly bytes, all or nothing: they go to a new file in the same folder
// that is synced and then renamed over path, so a full disk or a killed process never leaves
// a truncated file. A path that is a link is followed; an existing file keeps its permission
// bits, a new one gets the usual ones (the umask's). False, with the old file left exactly as
// it was and nothing else left behind, when the write fails, path is a folder or no regular
// file, or the file may not be written (read-only). An existing file that may be written, in a
// folder where no new file may be made, is written over in place instead.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);
// Copies a file, replacing target; false on failure.
bool CopyFile(const std::string& source, const std::string& target);
struct FolderEntry {
  std::string name;
  bool is_folder = false;
};
// Every entry of a folder (hidden ones too, "." and ".." left out) in the file system's order;
// false when the folder cannot be listed.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// ---- text ----
// UTF-16 text in the ANSI code page, a character that the code page lacks becoming "?"
// (ISO-8859-1 on POSIX: a code unit up to 255 is its own byte; a surrogate pair is one "?").
std::string AnsiFromUtf16(const std::u16string& text);
// A file name as a library that takes UTF-8 names (SQLite) expects it: on Windows the path
// converted from the ANSI code page, on POSIX its bytes unchanged, as the file system has them.
std::string Utf8FileName(const std::string& path);

// ---- environment and clock ----
// The value of an environment variable, "" when unset.
std::string GetEnv(const std::string& name);
// Local time in seconds since 1970.
int64_t Now();
void Delay(int milliseconds);

// ---- memory ----
// Asks the allocator, where it has such a setting, to keep the memory that the process frees
// for its own later allocations rather than hand it back to the system, where fresh pages would
// have to be faulted in again; for a program that allocates and frees large blocks over and
// over during one short run. Allocation works the same either way.
void KeepFreedMemory();

// ---- processes ----
// On POSIX each parameter is one argument of its own. On Windows the command line is the
// program's path in double quotes (unless it begins with one), then a blank and the parameters
// joined by blanks, each written as it is: a caller marks a parameter that names a file with
// PathParameter, which the Windows command lines of the system write in double quotes.
std::string PathParameter(const std::string& path);

// Starts program with its parameters, in working_folder ("" = the caller's).
// With wait, blocks until it ends, sharing the caller's console. Without, it gets no console
// (standard input, output and error on the null device), so that it neither mixes its output
// into the caller's lines nor keeps the caller's output open after the caller has ended.
// Returns false when it cannot be started.
bool RunProgram(const std::string& program, const std::vector<std::string>& parameters,
                const std::string& working_folder, bool wait, int* exit_code = nullptr);

// A started program whose standard output is read line by line while it runs.
class ProgramOutput {
 public:
  virtual ~ProgramOutput() = default;
  // True while the program runs or output is left to read.
  virtual bool IsRunning() = 0;
  // True when a line (or the rest of the output) can be read without waiting.
  virtual bool AvailableOutput() = 0;
  // One line without its end (CR, LF or CR LF); waits for it.
  virtual std::string ReadLine() = 0;
  // The exit code once the program ended (waits for the end).
  virtual int ExitCode() = 0;
};
// nullptr when the program cannot be started.
std::unique_ptr<ProgramOutput> RunProgramWithOutput(const std::string& program,
                                                    const std::vector<std::string>& parameters,
                                                    const std::string& working_folder);

// Opens a document or address with its associated application; not waited for, failures silent.
void OpenWithShell(const std::string& target);

// ---- console ----
// Writes text and CR LF to standard output.
void ConsoleWriteLine(const std::string& text);
// Sets the console title (only when standard output is a terminal).
void SetConsoleTitle(const std::string& title);
// Reads one line from standard input; "" at end of input.
std::string ConsoleReadLine();

// ---- dialogs ----
// A question with Yes and No; true for Yes. A GUI dialog when a display is available,
// else the question on the console answered on standard input.
bool AskYesNo(const std::string& title, const std::string& question);

// ---- the IDE's editor ----
// Sends one message to the editor endpoint named by handle; false when it does not answer
// within timeout_ms or answers something that is not a number.
bool SendEditorMessage(const std::string& handle, long message, long wparam, long lparam,
                       long* result, int timeout_ms);

// ---- memory ----
// Large, long-lived storage in blocks of kLargeBlock bytes: mapped from the system, aligned to
// kLargeBlock, or, once KeepFreedMemory was called, taken from the allocator's heap, so that it
// reuses what the process freed. Where the system can, its pages are present when it is handed
// out. Its content is undefined; nullptr when it cannot be had. size is a multiple of kLargeBlock.
constexpr size_t kLargeBlock = size_t{2} << 20;
void* AllocateLargeBlock(size_t size);
void FreeLargeBlock(void* block, size_t size);

}  // namespace platform
