// Kestrel's real window under Xvfb, driven with xdotool as a user would: keys, clicks, the
// close box (the WM_DELETE_WINDOW request a window manager sends), and a screenshot.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "platform/platform.h"
#include "sandbox.h"
// Last: Xlib defines macros (None, Bool) that clash with names in the headers above.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using sandbox::Sandbox;
using namespace std::chrono_literals;

namespace {

// A program's standard output, whole; "" when it cannot be started.
std::string Output(const std::string& program, const std::vector<std::string>& args) {
  std::unique_ptr<platform::ProgramOutput> p = platform::RunProgramWithOutput(program, args, "");
  if (!p) return "";
  std::string out;
  while (p->IsRunning()) out += p->ReadLine() + "\n";
  p->ExitCode();
  return out;
}

// Why the suite cannot run here; "" when it can.
std::string SkipReason() {
  std::string forced = platform::GetEnv("TAVLEN_GUI_SKIP");
  if (!forced.empty()) return forced;
  if (platform::GetEnv("DISPLAY").empty()) return "no display (run under xvfb-run)";
  if (Output("xdotool", {"version"}).empty()) return "xdotool is missing";
  return "";
}

class Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    reason = SkipReason();
    if (!reason.empty()) std::printf("Kestrel GUI tests skipped: %s\n", reason.c_str());
  }
  static inline std::string reason;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

void Xdo(const std::vector<std::string>& args) { platform::RunProgram("xdotool", args, "", true); }

// An image as 0xRRGGBB pixels.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
  static int Brightness(uint32_t p) { return static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3; }
  // The darkest pixel of a rectangle.
  int Darkest(int x, int y, int w, int h) const {
    int darkest = 255;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) darkest = std::min(darkest, Brightness(At(i, j)));
    return darkest;
  }
};

uint32_t Field(const std::string& b, size_t index) {
  size_t o = index * 4;
  return static_cast<uint32_t>(static_cast<unsigned char>(b[o])) << 24 | static_cast<uint32_t>(static_cast<unsigned char>(b[o + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[o + 2])) << 8 | static_cast<unsigned char>(b[o + 3]);
}

int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Reads an XWD dump (as xwd writes it: header fields big-endian) of a true-colour window.
bool ParseXwd(const std::string& b, Image& image) {
  if (b.size() < 100) return false;
  uint32_t header_size = Field(b, 0), format = Field(b, 2), width = Field(b, 4), height = Field(b, 5);
  uint32_t byte_order = Field(b, 7), bpp = Field(b, 11), line = Field(b, 12);
  uint32_t red = Field(b, 14), green = Field(b, 15), blue = Field(b, 16), ncolors = Field(b, 19);
  if (format != 2 || (bpp != 24 && bpp != 32) || width == 0 || height == 0) return false;
  size_t data = header_size + ncolors * 12;
  if (b.size() < data + static_cast<size_t>(line) * height) return false;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.clear();
  size_t bytes = bpp / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const char* p = b.data() + data + static_cast<size_t>(y) * line + x * bytes;
      uint32_t v = 0;
      for (size_t k = 0; k < bytes; ++k) {
        uint32_t byte = static_cast<unsigned char>(p[k]);
        v |= byte_order == 0 ? byte << (8 * k) : byte << (8 * (bytes - 1 - k));
      }
      uint32_t r = (v & red) >> Shift(red), g = (v & green) >> Shift(green), bl = (v & blue) >> Shift(blue);
      image.pixels.push_back(r << 16 | g << 8 | bl);
    }
  }
  return true;
}

// Reads a binary PPM (P6, 8 bits a channel).
bool ParsePpm(const std::string& b, Image& image) {
  std::istringstream in(b);
  std::string magic;
  int maxval = 0;
  in >> magic >> image.width >> image.height >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255 || image.width <= 0 || image.height <= 0) return false;
  size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  size_t start = static_cast<size_t>(in.tellg());
  if (b.size() < start + count * 3) return false;
  image.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data()) + start + i * 3;
    image.pixels[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
  return true;
}

// Writes the image as PPM, for a look at it.
void SavePpm(const Image& image, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (uint32_t p : image.pixels) out << static_cast<char>(p >> 16) << static_cast<char>(p >> 8) << static_cast<char>(p);
}

// The requests a window manager sends for its close box.
void RequestClose(const std::string& window) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::stoul(window);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
}

// The list's geometry in the window, from the selection band of item 0 in a screenshot.
struct Rows {
  int top = 0, height = 0;
  int Centre(int item) const { return top + item * height + height / 2; }
};

const char kThree[] = "[profile:alpha]\r\nserverpath = /a\r\n[profile:beta]\r\n[profile:gamma]\r\n";

class KestrelGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Environment::reason.empty()) GTEST_SKIP() << Environment::reason;
    fs::copy_file(std::string(TAVLEN_APP_DIR) + "/Kestrel", box_.app() + "Kestrel");
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::map<std::string, std::string> Env() const {
    std::map<std::string, std::string> env = box_.BaseEnvironment();
    env["DISPLAY"] = platform::GetEnv("DISPLAY");
    env["XAUTHORITY"] = platform::GetEnv("XAUTHORITY");
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (!platform::GetEnv(keep).empty()) env[keep] = platform::GetEnv(keep);
    // Under the leak checker, the font library's cache is not Kestrel's leak.
    std::string& lsan = env["LSAN_OPTIONS"];
    lsan += std::string(lsan.empty() ? "" : ":") + "suppressions=" + TAVLEN_SOURCE_DIR + "/tests/gui/lsan.supp";
    return env;
  }
  void Profiles(const std::string& ini) { box_.Write(box_.user_folder() + "Tavlen.ini", ini); }
  std::string KestrelIni() const { return box_.Exists(box_.user_folder() + "Kestrel.ini") ? box_.Read(box_.user_folder() + "Kestrel.ini") : "<none>"; }

  // Starts Kestrel as Tavlen does (no arguments, the program folder as current folder) and
  // waits for its window.
  void Start() {
    std::vector<std::string> env_strings;
    for (const auto& [name, value] : Env()) env_strings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string exe = box_.app() + "Kestrel";
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, box_.app().c_str());
    // A loaded machine's X server may refuse a connection now and then ("cannot open the
    // display"): such a start, which writes nothing, is tried again.
    window_.clear();
    for (int attempt = 0; attempt < 3 && window_.empty(); ++attempt) {
      if (attempt > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        std::this_thread::sleep_for(500ms);
      }
      ASSERT_EQ(posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
      window_ = FindWindow({"--all", "--pid", std::to_string(pid_)});
    }
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_FALSE(window_.empty()) << "no Kestrel window";
    std::this_thread::sleep_for(200ms);  // drawn
  }
  // The visible window titled "Tavlen" that also meets the criteria (this xdotool combines
  // --pid with --name reliably, --class with --name not at all).
  static std::string FindWindow(std::vector<std::string> criteria) {
    std::vector<std::string> args = {"search", "--onlyvisible"};
    args.insert(args.end(), criteria.begin(), criteria.end());
    args.insert(args.end(), {"--name", "^Tavlen$"});
    // Up to 30 s: a loaded machine may take long to start a program built with sanitizers.
    for (auto end = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < end;) {
      std::istringstream out(Output("xdotool", args));
      std::string id;
      while (std::getline(out, id))
        if (!id.empty()) return id;
      std::this_thread::sleep_for(100ms);
    }
    return "";
  }
  // Kestrel's exit code once it ended within the time; -1 while it still runs.
  int WaitForEnd(std::chrono::milliseconds limit = 5000ms) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  bool StillRunning() { return WaitForEnd(400ms) == -1; }

  void Key(const std::string& key) {
    Xdo({"windowfocus", "--sync", window_});
    Xdo({"key", key});
  }
  void Click(int x, int y, int times = 1) {
    Xdo({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    Xdo({"click", "--repeat", std::to_string(times), "--delay", "80", "1"});
  }
  // Control centres of the window's table.
  void ClickManage() { Click(8 + 50, 264 + 12); }
  void ClickOk() { Click(128 + 40, 264 + 12); }
  void ClickCancel() { Click(216 + 40, 264 + 12); }

  // A screenshot of the window: with xwd, else with ImageMagick's import.
  Image Shot() {
    Image image;
    std::string file = box_.root() + "shot";
    fs::remove(file);
    bool ok = false;
    if (platform::RunProgram("xwd", {"-silent", "-id", window_, "-out", file}, "", true)) ok = ParseXwd(box_.Read(file), image);
    else if (platform::RunProgram("import", {"-silent", "-window", window_, "-depth", "8", "ppm:" + file}, "", true)) ok = ParsePpm(box_.Read(file), image);
    EXPECT_TRUE(ok) << "no screenshot of the window";
    return ok ? image : Image();
  }
  // A pixel of the selection's background (a blue).
  static bool Selected(uint32_t p) { return static_cast<int>(p & 255) > static_cast<int>((p >> 16) & 255) + 60; }
  // The row geometry from the selection band of item 0, which must be selected; x = 250 lies
  // right of any item text.
  // The rows of the list, measured on the selected first item once it is drawn (or after 5 s:
  // a loaded machine may show the window before its list is painted).
  Rows MeasureRows() {
    Rows rows;
    for (int i = 0; i < 50 && rows.height <= 8; ++i) {
      if (i > 0) std::this_thread::sleep_for(100ms);
      Image image = Shot();
      if (image.width < 300) continue;
      int y = 24;
      while (y < 24 + 40 && !Selected(image.At(250, y))) ++y;
      rows.top = y;
      while (y < 24 + 232 && Selected(image.At(250, y))) ++y;
      rows.height = y - rows.top;
    }
    return rows;
  }
  // Whether any item is drawn as selected.
  static bool ShowsSelection(const Image& image) {
    for (int y = 24; y < 24 + 232; ++y)
      if (Selected(image.At(250, y))) return true;
    return false;
  }

  // A screenshot once the item's text is drawn (or after 5 s).
  Image WaitForItem(const Rows& rows, int item) {
    Image image;
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(100ms);
      image = Shot();
      if (image.width >= 300 && image.Darkest(12, rows.Centre(item) - 4, 100, 8) < 80) break;
    }
    return image;
  }
  // An Osprey that adds the profile "delta" once the test lets it end (or after 20 s).
  std::string OspreyWaitingForGo() const {
    return "touch '" + box_.root() + "osprey.started'\n"
           "i=0; while [ ! -e '" + box_.root() + "osprey.go' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
           "printf '[profile:delta]\\r\\n' >> '" + box_.user_folder() + "Tavlen.ini'\n"
           "touch '" + box_.root() + "osprey.ended'\n";
  }

  Sandbox box_{Sandbox::Options{false, false, false, true, true}};
  pid_t pid_ = -1;
  std::string window_;
};

TEST_F(KestrelGui, ReturnWritesTheFirstOfThreeProfiles) {
  Profiles(kThree);
  Start();
  // With a modifier key neither key is a shortcut.
  Key("shift+Return");
  Key("ctrl+Escape");
  EXPECT_TRUE(StillRunning());
  EXPECT_EQ(KestrelIni(), "<none>");
  Click(150, 24 + 220);  // below the last item: the selection stays
  Key("Return");
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_EQ(KestrelIni(), "SelectedProject = alpha\r\n");
}

TEST_F(KestrelGui, ListKeysMoveTheSelectionAsAListBoxDoes) {
  Profiles(kThree);
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"End"}, "gamma"},        {{"Down", "Down", "Home"}, "alpha"}, {{"Next"}, "gamma"},
      {{"End", "Prior"}, "alpha"}, {{"b"}, "beta"},                   {{"G"}, "gamma"},
      {{"a"}, "alpha"},          {{"x"}, "alpha"},
  };
  for (const auto& [keys, chosen] : cases) {
    SCOPED_TRACE(keys.front() + " ... " + chosen);
    fs::remove(box_.user_folder() + "Kestrel.ini");
    Start();
    for (const std::string& key : keys) Key(key);
    Key("Return");
    EXPECT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(KestrelIni(), "SelectedProject = " + chosen + "\r\n");
  }
}

TEST_F(KestrelGui, EscapeAndCancelWriteTheEmptyValue) {
  Profiles(kThree);
  for (bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "Cancel");
    box_.Write(box_.user_folder() + "Kestrel.ini", "SelectedProject = before\r\n");
    Start();
    if (escape) Key("Escape");
    else ClickCancel();
    EXPECT_EQ(WaitForEnd(), 0);
    EXPECT_EQ(KestrelIni(), "SelectedProject = \r\n");
  }
}

TEST_F(KestrelGui, WithoutProfilesReturnAndOkDoNothing) {
  Start();
  Key("Return");
  ClickOk();
  EXPECT_TRUE(StillRunning());
  EXPECT_EQ(KestrelIni(), "<none>");
  Key("Escape");
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_EQ(KestrelIni(), "SelectedProject = \r\n");
}

TEST_F(KestrelGui, ADoubleClickOnlySelects) {
  Profiles(kThree);
  Start();
  Rows rows = MeasureRows();
  ASSERT_GT(rows.height, 8) << "item rows not found";
  Click(60, rows.Centre(2), 2);
  EXPECT_TRUE(StillRunning());
  EXPECT_EQ(KestrelIni(), "<none>");
  ClickOk();
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_EQ(KestrelIni(), "SelectedProject = gamma\r\n");
}

TEST_F(KestrelGui, ManageRunsOspreyIgnoresTheCloseBoxMeanwhileAndReloadsTheList) {
  Profiles(kThree);
  box_.Write(box_.user_folder() + "Kestrel.ini", "SelectedProject = before\r\n");
  box_.Script(box_.app() + "Osprey", OspreyWaitingForGo());
  Start();
  Rows rows = MeasureRows();
  ASSERT_GT(rows.height, 8) << "item rows not found";
  ClickManage();
  for (int i = 0; i < 100 && !box_.Exists("osprey.started"); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(box_.Exists("osprey.started"));

  RequestClose(window_);
  ClickOk();  // disabled
  EXPECT_TRUE(StillRunning()) << "the close box is ignored while Osprey runs";
  EXPECT_EQ(KestrelIni(), "SelectedProject = before\r\n");

  box_.Write("osprey.go", "");
  Image image = WaitForItem(rows, 3);
  ASSERT_LT(image.Darkest(12, rows.Centre(3) - 4, 100, 8), 80) << "no fourth item after Osprey";
  EXPECT_FALSE(ShowsSelection(image)) << "nothing is selected after the reload";
  EXPECT_GT(image.Darkest(128 + 20, 264 + 4, 40, 16), image.Darkest(216 + 20, 264 + 4, 40, 16) + 40)
      << "OK is drawn disabled, Cancel enabled";
  Key("Return");  // nothing selected: nothing happens
  EXPECT_TRUE(StillRunning());

  RequestClose(window_);
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_EQ(KestrelIni(), "SelectedProject = before\r\n") << "the close box writes nothing";
}

TEST_F(KestrelGui, EscapeWhileOspreyRunsEndsKestrel) {
  Profiles(kThree);
  box_.Script(box_.app() + "Osprey", OspreyWaitingForGo());
  Start();
  ClickManage();
  for (int i = 0; i < 100 && !box_.Exists("osprey.started"); ++i) std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(box_.Exists("osprey.started"));
  Key("Escape");
  EXPECT_EQ(WaitForEnd(), 0) << "ends with exit code 0 while the worker still waits";
  EXPECT_EQ(KestrelIni(), "SelectedProject = \r\n");
  EXPECT_FALSE(box_.Exists("osprey.ended")) << "Osprey goes on running";
  box_.Write("osprey.go", "");
  for (int i = 0; i < 100 && !box_.Exists("osprey.ended"); ++i) std::this_thread::sleep_for(50ms);
}

TEST_F(KestrelGui, AfterManageTheNewProfileCanBeChosen) {
  Profiles(kThree);
  box_.Script(box_.app() + "Osprey", "printf '[profile:delta]\\r\\n' >> '" + box_.user_folder() + "Tavlen.ini'\n");
  Start();
  Rows rows = MeasureRows();
  ASSERT_GT(rows.height, 8) << "item rows not found";
  ClickManage();
  ASSERT_LT(WaitForItem(rows, 3).Darkest(12, rows.Centre(3) - 4, 100, 8), 80) << "no fourth item after Osprey";
  Click(60, rows.Centre(3));
  Key("Return");
  EXPECT_EQ(WaitForEnd(), 0);
  EXPECT_EQ(KestrelIni(), "SelectedProject = delta\r\n");
}

TEST_F(KestrelGui, TheWindowIsATavlenWindowOfTheGivenSizeCentredAndNotBlank) {
  Profiles(kThree);
  Start();
  std::string info = Output("xwininfo", {"-id", window_});
  EXPECT_NE(info.find("\"Tavlen\""), std::string::npos) << info;
  EXPECT_NE(info.find("Width: 304\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 296\n"), std::string::npos) << info;
  std::string geometry = Output("xdotool", {"getdisplaygeometry"});
  int sw = 0, sh = 0;
  ASSERT_EQ(std::sscanf(geometry.c_str(), "%d %d", &sw, &sh), 2);
  EXPECT_NE(info.find("Absolute upper-left X:  " + std::to_string((sw - 304) / 2) + "\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Absolute upper-left Y:  " + std::to_string((sh - 296) / 2) + "\n"), std::string::npos) << info;
  // Fixed size, and only moving and closing offered to the window manager.
  std::string props = Output("xprop", {"-id", window_, "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS"});
  EXPECT_NE(props.find("minimum size: 304 by 296"), std::string::npos) << props;
  EXPECT_NE(props.find("maximum size: 304 by 296"), std::string::npos) << props;
  EXPECT_NE(props.find("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a"), std::string::npos) << props;

  if (Output("xwd", {"-version"}).empty() && Output("import", {"-version"}).empty())
    GTEST_SKIP() << "neither xwd nor import";
  Image image = Shot();
  ASSERT_EQ(image.width, 304);
  ASSERT_EQ(image.height, 296);
  SavePpm(image, fs::current_path().string() + "/kestrel_window.ppm");
  std::set<uint32_t> colours(image.pixels.begin(), image.pixels.end());
  EXPECT_GT(colours.size(), 8u) << "a blank window";
  EXPECT_LT(image.Darkest(8, 8, 150, 16), 80) << "the prompt text is drawn";
  EXPECT_LT(image.Darkest(8 + 20, 264 + 4, 60, 16), 80) << "Manage... is drawn";
  Rows rows = MeasureRows();
  EXPECT_GT(rows.height, 8);
  EXPECT_TRUE(ShowsSelection(image)) << "the first item is selected";
  Key("Escape");
  EXPECT_EQ(WaitForEnd(), 0);
}

// The whole hand-over: Tavlen without a profile directive starts the real Kestrel, the user
// picks a profile, and the application is deployed with it.
TEST_F(KestrelGui, TavlenDeploysWithTheProfilePickedInKestrel) {
  fs::copy_file(std::string(TAVLEN_APP_DIR) + "/Tavlen", box_.app() + "Tavlen");
  box_.Script(box_.app() + "Osprey", "exit 0\n");
  std::string compiler = box_.Script("bin/compiler", "exit 0\n");
  box_.Script("opener/xdg-open", "exit 0\n");
  std::string www = box_.root() + "out/www/";
  fs::create_directories(www);
  Profiles("[profile:other]\r\nserverpath = " + box_.root() + "nowhere/\r\n[profile:web]\r\nserverpath = " + www +
           "\r\napplicationname = picked\r\n");
  std::string source = box_.Write("src/app.pb", "Debug \"hello\"\r\n");
  std::map<std::string, std::optional<std::string>> env;
  for (const auto& [name, value] : Env()) env[name] = value;
  env["PB_TOOL_Compiler"] = compiler;
  env["PATH"] = box_.root() + "opener:" + platform::GetEnv("PATH");
  auto run = std::async(std::launch::async, [&] { return box_.Run("Tavlen", {source}, env, "", 30000); });

  window_ = FindWindow({});
  ASSERT_FALSE(window_.empty()) << "Tavlen did not start Kestrel";
  std::this_thread::sleep_for(200ms);
  Key("Down");
  Key("Return");
  sandbox::Result r = run.get();
  std::vector<std::string> lines = sandbox::Lines(r.out);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("Starting " + box_.app() + "Kestrel...")) << r.out;
  EXPECT_TRUE(has("ProfileName: 'web'")) << r.out;
  EXPECT_TRUE(has("Ready :-)")) << r.out;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(box_.Read(box_.user_folder() + "Kestrel.ini"), "SelectedProject = web\r\n");
  EXPECT_TRUE(fs::exists(www + "picked.js"));
  EXPECT_TRUE(fs::exists(www + "index.html"));
}

}  // namespace
