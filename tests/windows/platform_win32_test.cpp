// The Windows side of the platform layer, called in-process under wine.
#include <gtest/gtest.h>
#include "platform/win32/windows_api.h"
// After windows.h, which it needs.
#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <set>
#include <thread>

#include "common/paths.h"
#include "platform/platform.h"
#include "winbox.h"

namespace {

using winbox::Sandbox;

TEST(Win32Names, SeparatorExecutableNamesAndAddresses) {
  EXPECT_EQ(platform::kSeparator, '\\');
  EXPECT_EQ(platform::ExecutableName("Kestrel"), "Kestrel.exe");
  EXPECT_EQ(platform::FileUrl("D:\\www\\index.html"), "file:///D:/www/index.html");
  EXPECT_EQ(platform::FileUrl("D:\\my www\\index.html"), "file:///D:/my www/index.html") << "nothing is encoded";
  EXPECT_EQ(platform::PathParameter("C:\\a b\\c.pb"), "\"C:\\a b\\c.pb\"");
  const std::pair<const char*, bool> paths[] = {
      {"C:\\www\\", true}, {"d:/www", true}, {"\\\\server\\share\\", true}, {"\\www", true},
      {"www\\", false},    {"", false},      {"1:\\x", false},
  };
  for (const auto& [path, absolute] : paths) EXPECT_EQ(platform::IsAbsolutePath(path), absolute) << path;
}

TEST(Win32Text, Utf16GoesThroughTheAnsiCodePage) {
  // Every expected byte below is the Western code page's encoding. For example, U+00E9 becomes the
  // single byte 0xE9 and then the two UTF-8 bytes C3 A9. Each character the page lacks becomes one
  // '?'.
  ASSERT_EQ(GetACP(), 1252u) << "these cases are written for the Western code page";
  EXPECT_EQ(platform::AnsiFromUtf16(u"D\u00E9bug"), "D\xE9" "bug");
  EXPECT_EQ(platform::AnsiFromUtf16(u"\u20AC"), "\x80") << "the code page's own euro sign, not ISO-8859-1";
  EXPECT_EQ(platform::AnsiFromUtf16(u"\u0101\u4E2D"), "??") << "no look-alike letters";
  EXPECT_EQ(platform::Utf8FileName("C:\\caf\xE9\\framework.db"), "C:\\caf\xC3\xA9\\framework.db");
}

// FileSize answers -2 for a folder and -1 for a missing path, so the checks below also prove that
// each folder exists. Every folder given back ends with a backslash.
TEST(Win32Folders, UserTemporaryCurrentAndProgramFolders) {
  std::string appdata = platform::UserConfigFolder();
  ASSERT_FALSE(appdata.empty());
  EXPECT_EQ(appdata.back(), '\\');
  EXPECT_EQ(platform::FileSize(appdata), -2);
  std::string user = tavlen::GetAppDataPath("varnekstudio", "Tavlen");
  EXPECT_EQ(user, appdata + "varnekstudio\\Tavlen\\");
  EXPECT_EQ(platform::FileSize(user), -2);

  std::string temp = platform::TempFolder();
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_EQ(temp.find('~'), std::string::npos) << "the long form: " << temp;
  EXPECT_EQ(platform::CurrentFolder().back(), '\\');

  std::string self = platform::ProgramFileName();
  // 17 is the length of "windows_tests.exe", so GetProgramPath must be the program's folder with
  // its trailing backslash.
  EXPECT_EQ(self.substr(self.size() - 17), "windows_tests.exe");
  EXPECT_EQ(tavlen::GetProgramPath(), self.substr(0, self.size() - 17));
}

TEST(Win32Files, SizesFoldersRenamesAndCopies) {
  Sandbox box;
  std::string file = box.Write("f.txt", "12345");
  std::string empty = box.Write("empty.txt", "");
  EXPECT_EQ(platform::FileSize(file), 5);
  EXPECT_EQ(platform::FileSize(empty), 0);
  // A missing path and the empty path both give -1. A folder gives -2 with or without its trailing
  // separator.
  EXPECT_EQ(platform::FileSize(box.root() + "none"), -1);
  EXPECT_EQ(platform::FileSize(box.root()), -2);
  EXPECT_EQ(platform::FileSize(box.root().substr(0, box.root().size() - 1)), -2);
  EXPECT_EQ(platform::FileSize(""), -1);

  // CreateFolderPath makes each missing level and takes both slash kinds. CreateFolder makes only
  // the last level and fails when its parent is missing.
  EXPECT_TRUE(platform::CreateFolderPath(box.root() + "a\\b/c"));
  EXPECT_EQ(platform::FileSize(box.root() + "a\\b\\c\\"), -2);
  EXPECT_TRUE(platform::CreateFolder(box.root() + "one\\"));
  EXPECT_FALSE(platform::CreateFolder(box.root() + "two\\three\\")) << "only one level";

  std::string target = box.root() + "g.txt";
  // RenameFile never overwrites and fails for a missing source. CopyFile, below, replaces an
  // existing target.
  EXPECT_TRUE(platform::RenameFile(file, target));
  EXPECT_FALSE(platform::RenameFile(empty, target)) << "an existing target is never replaced";
  EXPECT_EQ(winbox::ReadFile(target), "12345");
  EXPECT_FALSE(platform::RenameFile(box.root() + "none", box.root() + "x"));

  EXPECT_TRUE(platform::CopyFile(empty, target)) << "a copy replaces";
  EXPECT_EQ(platform::FileSize(target), 0);
  EXPECT_TRUE(platform::DeleteFile(target));
  // A second delete of the same file fails, so DeleteFile reports whether a file was removed.
  EXPECT_FALSE(platform::DeleteFile(target));
}

// The hidden attribute is set after writing, so the listing must include entries a plain directory
// view would hide. The exact map also shows that "." and ".." are not listed.
TEST(Win32Files, ListingShowsHiddenEntriesAndFolders) {
  Sandbox box;
  box.Write("list\\plain.txt", "x");
  std::string hidden = box.Write("list\\hidden.txt", "x");
  SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN);
  winbox::MakeFolders(box.root() + "list\\sub\\");
  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::ListFolder(box.root() + "list", entries));
  std::map<std::string, bool> seen;
  for (const auto& e : entries) seen[e.name] = e.is_folder;
  EXPECT_EQ(seen, (std::map<std::string, bool>{{"hidden.txt", false}, {"plain.txt", false}, {"sub", true}}));
  entries.clear();
  EXPECT_FALSE(platform::ListFolder(box.root() + "none", entries));
}

// The string form of this process's user SID.
std::string UserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return "";
  BYTE buffer[256];
  DWORD size = sizeof buffer;
  std::string text;
  char* sid = nullptr;
  // The 256-byte buffer holds the TOKEN_USER together with the SID it points to. If the buffer is
  // too small or the conversion fails, the function gives the empty string, as it does when the
  // token cannot be opened.
  if (GetTokenInformation(token, TokenUser, buffer, size, &size) &&
      ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
    text = sid;
    // ConvertSidToStringSidA allocates the string with LocalAlloc, so it is copied into text
    // before LocalFree.
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

// The file is first written fresh, then rewritten. Its DACL is read back, and every ACE in it must
// name either the system SID or this process's user.
TEST(Win32Files, PrivateFilesAreWrittenWholeAndNeverIntoAFolder) {
  Sandbox box;
  std::string path = box.root() + "tavlen_temp_1.pb";
  EXPECT_TRUE(platform::WritePrivateFile(path, "a\r\n"));
  EXPECT_EQ(winbox::ReadFile(path), "a\r\n");
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                  nullptr, &descriptor),
            static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_NE(dacl, nullptr);
  // Only the user (and the system, which wine shows beside the owner) may read the file.
  for (WORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    // Each ACE is read with the allowed-ACE layout, where the SID begins at SidStart. Its address
    // is therefore the SID itself.
    ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
    char* sid = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidA(&ace->SidStart, &sid));
    std::string who = sid;
    LocalFree(sid);
    EXPECT_TRUE(who == "S-1-5-18" || who == UserSid()) << "access for " << who;
  }
  // GetNamedSecurityInfoA allocated the descriptor that dacl points into, so it is freed only
  // after the loop has finished reading the ACEs.
  LocalFree(descriptor);
  EXPECT_TRUE(platform::WritePrivateFile(path, "b"));
  EXPECT_EQ(winbox::ReadFile(path), "b") << "the user's own file is replaced";
  winbox::MakeFolders(box.root() + "dir\\");
  // A path that names a folder must fail rather than write a file inside that folder.
  EXPECT_FALSE(platform::WritePrivateFile(box.root() + "dir", "x"));
}

TEST(Win32Files, ReplacedFilesAreWrittenWholeOrLeftAsTheyWere) {
  Sandbox box;
  // names gives the set of entries in a folder. It is used at the end to show that no temporary
  // file was left beside the target.
  auto names = [&box](const std::string& folder) {
    std::vector<platform::FolderEntry> entries;
    platform::ListFolder(box.root() + folder, entries);
    std::set<std::string> seen;
    for (const auto& e : entries) seen.insert(e.name);
    return seen;
  };
  winbox::MakeFolders(box.root() + "out\\dir\\");
  std::string path = box.root() + "out\\app.js";
  // The explicit length of 5 keeps the NUL byte, so the content must be written by size and not up
  // to the first zero.
  EXPECT_TRUE(platform::ReplaceFileContents(path, std::string("a\r\n\0b", 5)));
  EXPECT_EQ(winbox::ReadFile(path), std::string("a\r\n\0b", 5));
  EXPECT_TRUE(platform::ReplaceFileContents(path, ""));
  EXPECT_EQ(winbox::ReadFile(path), "");
  EXPECT_TRUE(platform::ReplaceFileContents(path, "new"));
  EXPECT_EQ(winbox::ReadFile(path), "new");

  // A read-only file cannot be replaced: it keeps its content and no temporary file is left.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(platform::ReplaceFileContents(path, "lost"));
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(winbox::ReadFile(path), "new");
  // A folder path, a path ending in a separator and a file in a missing folder all fail.
  EXPECT_FALSE(platform::ReplaceFileContents(box.root() + "out\\dir", "x"));
  EXPECT_FALSE(platform::ReplaceFileContents(box.root() + "out\\dir\\", "x"));
  EXPECT_FALSE(platform::ReplaceFileContents(box.root() + "out\\none\\f", "x"));
  EXPECT_EQ(names("out"), (std::set<std::string>{"app.js", "dir"}));
  EXPECT_TRUE(names("out\\dir").empty());
}

TEST(Win32Clock, LocalTimeInSecondsSince1970) {
  SYSTEMTIME local;
  GetLocalTime(&local);
  // Now counts local time, not UTC, so its remainder by 86400 is the number of seconds since local
  // midnight. For example, at 10:00:05 that is 36005. Two seconds either way allow for a tick
  // between the two reads.
  int64_t now = platform::Now();
  int64_t seconds_of_day = local.wHour * 3600 + local.wMinute * 60 + local.wSecond;
  int64_t diff = (now % 86400) - seconds_of_day;
  EXPECT_TRUE(diff >= -2 && diff <= 2) << now << " vs " << seconds_of_day;
}

// Members are built in declaration order, so box_ must stay above log_: log_ reads box_.root().
class Win32Processes : public ::testing::Test {
 protected:
  std::string Log() { return winbox::ReadFile(log_); }
  Sandbox box_;
  std::string log_ = box_.root() + "log.txt";
};

TEST_F(Win32Processes, CommandLinesAreWrittenAsTheCallerMarksThem) {
  // The double logs its command line and current folder as a script line. The space in "bin dir"
  // checks that RunProgram quotes the program path.
  std::string program = box_.Double("bin dir\\prog.exe", "log " + log_ + "\n");
  int code = -1;
  // PathParameter has already quoted the argument. The logged line shows that RunProgram adds no
  // further quotes and that an empty folder runs in the current folder.
  ASSERT_TRUE(platform::RunProgram(program, {"/CHECK", platform::PathParameter("C:\\a b\\c.pb")}, "", true, &code));
  ASSERT_TRUE(platform::RunProgram(program, {}, box_.app(), true));
  // A program path that already carries its quotes is not quoted a second time, as the log's third
  // line shows.
  ASSERT_TRUE(platform::RunProgram("\"" + program + "\"", {"web"}, "", true));
  // The log records the folder without its trailing backslash, so both expected folders drop it.
  std::string cwd = platform::CurrentFolder();
  cwd.pop_back();
  std::string app = box_.app();
  app.pop_back();
  EXPECT_EQ(winbox::Lines(Log()), (std::vector<std::string>{
                                      "\"" + program + "\" /CHECK \"C:\\a b\\c.pb\"\t" + cwd,
                                      "\"" + program + "\"\t" + app,
                                      "\"" + program + "\" web\t" + cwd,
                                  }));
}

TEST_F(Win32Processes, ExitCodesAndProgramsThatCannotStart) {
  std::string program = box_.Double("prog.exe", "exit 7\n");
  int code = -1;
  EXPECT_TRUE(platform::RunProgram(program, {}, "", true, &code));
  EXPECT_EQ(code, 7);
  EXPECT_FALSE(platform::RunProgram(box_.root() + "none.exe", {}, "", true));
  // With the fourth argument false, neither a document nor a URL is started as a program: both
  // give false.
  EXPECT_FALSE(platform::RunProgram(box_.Write("page.html", "<p>"), {}, "", false));
  EXPECT_FALSE(platform::RunProgram("file:///C:/www/index.html", {}, "", false));
  EXPECT_EQ(platform::RunProgramWithOutput(box_.root() + "none.exe", {}, ""), nullptr);
}

TEST_F(Win32Processes, OutputIsReadLineByLineWithEveryLineEnd) {
  // raw writes "a", CR LF, "b", CR, "c", LF, LF, "d" with no final line end. The expected lines
  // show that CR LF, a lone CR and a lone LF each end one line, that two LFs give an empty line,
  // and that the unterminated "d" is still read.
  std::string program = box_.Double("prog.exe", "raw a\\r\\nb\\rc\\n\\nd\nexit 3\n");
  auto p = platform::RunProgramWithOutput(program, {}, "");
  ASSERT_NE(p, nullptr);
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  EXPECT_EQ(p->ExitCode(), 3);
}

TEST_F(Win32Processes, OutputLeftAfterTheEndIsStillRead) {
  std::string program = box_.Double("prog.exe", "print one\nprint two\n");
  auto p = platform::RunProgramWithOutput(program, {}, "");
  ASSERT_NE(p, nullptr);
  // Both lines are read after ExitCode, so IsRunning must stay true while unread output remains,
  // or the loop would collect nothing.
  EXPECT_EQ(p->ExitCode(), 0);  // ended before anything was read
  std::vector<std::string> lines;
  while (p->IsRunning())
    if (p->AvailableOutput()) lines.push_back(p->ReadLine());
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two"}));
}

// A window of this process that answers like an editor holding text; it runs on its own
// thread, so that the messages cross threads as they cross processes for the converter.
class EditorWindow {
 public:
  // The constructor waits until the window thread has created the window, so handle() never gives
  // a null handle. ready_ is atomic because it is written on that other thread.
  explicit EditorWindow(std::string text, DWORD delay_ms = 0) : text_(std::move(text)), delay_ms_(delay_ms) {
    thread_ = std::thread([this] { Loop(); });
    while (!ready_) Sleep(5);
  }
  ~EditorWindow() {
    // WM_CLOSE goes to the window's own thread. The default handling destroys the window,
    // WM_DESTROY posts the quit message, GetMessageA then returns 0 and the join can finish.
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  std::string handle() const { return std::to_string(reinterpret_cast<intptr_t>(hwnd_)); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    // GWLP_USERDATA stays null until Loop stores this after creation, so messages sent during
    // CreateWindowA fall through to DefWindowProcA.
    auto* self = reinterpret_cast<EditorWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self && (msg == 2006 || msg == 2007)) {
      if (self->delay_ms_) Sleep(self->delay_ms_);
      if (msg == 2006) return static_cast<LRESULT>(self->text_.size());
      // 2007 answers the byte at index w with 0x100 added. For "ab" and w = 1 that is 0x62 | 0x100
      // = 0x162. An index past the end gives 0.
      return w < self->text_.size() ? static_cast<unsigned char>(self->text_[w]) | 0x100 : 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, msg, w, l);
  }
  void Loop() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavlenTestEditor";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowA("TavlenTestEditor", "editor", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                          wc.hInstance, nullptr);
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ready_ = true;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  }

  std::string text_;
  DWORD delay_ms_;
  HWND hwnd_ = nullptr;
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

// The window is named by its handle as decimal text. A number that names no window and text that
// is not a number both make SendEditorMessage fail.
TEST(Win32Editor, MessagesToTheEditorWindow) {
  EditorWindow editor("ab");
  long result = -1;
  ASSERT_TRUE(platform::SendEditorMessage(editor.handle(), 2006, 0, 0, &result, 2000));
  EXPECT_EQ(result, 2);
  ASSERT_TRUE(platform::SendEditorMessage(editor.handle(), 2007, 1, 0, &result, 2000));
  EXPECT_EQ(result, 0x162) << "the whole answer; the caller keeps its low 8 bits";
  EXPECT_FALSE(platform::SendEditorMessage("12345678", 2006, 0, 0, &result, 500)) << "no such window";
  EXPECT_FALSE(platform::SendEditorMessage("abc", 2006, 0, 0, &result, 500));
}

TEST(Win32Editor, AnEditorThatDoesNotAnswerInTimeGivesNothing) {
  // The window sleeps 1500 ms before each answer, longer than the 200 ms allowed, so the send must
  // give up and report false.
  EditorWindow editor("ab", 1500);
  long result = -1;
  EXPECT_FALSE(platform::SendEditorMessage(editor.handle(), 2006, 0, 0, &result, 200));
}

}  // namespace
