// Kestrel's window logic driven through a scripted fake GUI layer: what each event does to the
// controls and to Kestrel.ini, without a display.
#include "selector/selector.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "common/paths.h"
#include "platform/platform.h"

namespace fs = std::filesystem;
using namespace kestrel;

namespace {

// Plays the window: keeps the controls' state, logs every call that changes it, and hands out
// the scripted events. A step may change the state first (the user selecting an item).
class FakeGui : public Gui {
 public:
  using Step = std::function<Event(FakeGui&)>;

  // Records the geometry, title and centring as one log line, so a test can compare the whole
  // window layout as a list of strings.
  void OpenWindow(int x, int y, int width, int height, const std::string& title, bool centred) override {
    open = true;
    Log("open " + Rect(x, y, width, height) + " '" + title + "'" + (centred ? " centred" : ""));
  }
  bool WindowExists() override { return open; }
  void CloseWindow() override {
    open = false;
    Log("close");
  }
  void AddText(int n, int x, int y, int w, int h, const std::string& text) override {
    Log("text " + std::to_string(n) + " " + Rect(x, y, w, h) + " '" + text + "'");
  }
  void AddList(int n, int x, int y, int w, int h) override { Log("list " + std::to_string(n) + " " + Rect(x, y, w, h)); }
  void AddButton(int n, int x, int y, int w, int h, const std::string& text) override {
    Log("button " + std::to_string(n) + " " + Rect(x, y, w, h) + " '" + text + "'");
  }
  // Keeps the latest state per control so a step can check it, and also logs each call so the
  // order of enabling and disabling can be checked.
  void Disable(int n, bool disabled) override {
    this->disabled[n] = disabled;
    Log((disabled ? "disable " : "enable ") + std::to_string(n));
  }
  // Only the profile list has a selection; any other control reports -1, the value for nothing
  // selected.
  int SelectedItem(int n) override { return n == ProfileList ? selected : -1; }
  void SelectItem(int n, int item) override {
    // An index outside the items clears the selection, which is how Pick(-1) models the user
    // deselecting.
    if (n == ProfileList) selected = item >= 0 && item < static_cast<int>(items.size()) ? item : -1;
  }
  // Uses at(), so asking for an item that does not exist throws instead of returning an empty
  // name.
  std::string ItemText(int n, int item) override { return n == ProfileList ? items.at(static_cast<size_t>(item)) : ""; }
  void AddItem(int n, const std::string& text) override {
    if (n == ProfileList) items.push_back(text);
  }
  // Clearing the items also drops the selection, as a real list would, so a reload starts with
  // nothing selected.
  void ClearItems(int n) override {
    if (n != ProfileList) return;
    items.clear();
    selected = -1;
  }
  void Focus(int n) override {
    focus = n;
    Log("focus " + std::to_string(n));
  }
  void AddShortcut(int key, int item) override { Log("shortcut " + std::to_string(key) + " " + std::to_string(item)); }
  // Posted events are handed out before the next scripted step, so an event posted by the worker
  // is seen as soon as the current step's event has been handled.
  Event WaitEvent() override {
    if (!posted.empty()) {
      Event e{Event::kCustom, posted.front()};
      posted.pop_front();
      return e;
    }
    // A loop that asks for more events than the script holds fails the test. Clearing open makes
    // WindowExists report no window.
    if (script.empty()) {
      ADD_FAILURE() << "the loop waits for an event after the script ended";
      open = false;
      return {};
    }
    Step step = script.front();
    script.pop_front();
    return step(*this);
  }
  void PostEvent(int code) override { posted.push_back(code); }
  ThreadHandle StartThread(std::function<int(int)> body, int argument) override {
    Log("thread " + std::to_string(argument));
    // Handle 0 never matches in ThreadRunning, so a thread that could not start counts as not
    // running.
    if (!threads_start) return 0;
    worker = std::move(body);
    worker_running = true;
    // 7 is the only handle ThreadRunning recognises, and only while worker_running is set.
    return 7;
  }
  bool ThreadRunning(ThreadHandle thread) override { return thread == 7 && worker_running; }
  // on_run lets a test change files while the program "runs", before RunAndWait returns.
  bool RunAndWait(const std::string& program) override {
    Log("run " + program);
    if (on_run) on_run();
    return true;
  }

  // Runs the worker's body as its thread would, to the end.
  int FinishWorker() {
    // The worker is called with 42, the same argument the tests expect StartThread to log. When no
    // worker was kept, -1 is returned.
    int result = worker ? worker(42) : -1;
    worker_running = false;
    return result;
  }

  static std::string Rect(int x, int y, int w, int h) {
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
  }
  void Log(const std::string& line) { log.push_back(line); }

  bool open = false;
  std::vector<std::string> items;
  int selected = -1;
  int focus = -1;
  std::map<int, bool> disabled;
  std::deque<Step> script;
  std::deque<int> posted;
  std::vector<std::string> log;
  bool threads_start = true;
  std::function<int(int)> worker;
  bool worker_running = false;
  std::function<void()> on_run;
};

Event Key(int item) { return {Event::kShortcut, item}; }
Event Click(int control) { return {Event::kControl, control}; }
Event CloseBox() { return {Event::kCloseRequest, 0}; }
// Wraps a fixed event as a step that leaves the controls as they are.
FakeGui::Step Do(Event e) {
  return [e](FakeGui&) { return e; };
}
// The user picks item with the mouse (a double click is the same control event).
FakeGui::Step Pick(int item) {
  // Selects first and then returns the list's control event, so the code under test sees the new
  // selection when it handles the click.
  return [item](FakeGui& g) {
    g.SelectItem(ProfileList, item);
    return Click(ProfileList);
  };
}

// Three profile sections in CRLF lines, with a non-profile section between the second and third
// that must not be listed.
const char kThree[] = "[profile:alpha]\r\nserverpath = /a\r\n[profile:beta]\r\n[other]\r\n[profile:gamma]\r\n";

class SelectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX and creates a fresh folder, so each test has its own sandbox.
    char tmpl[] = "/tmp/tavlen-selector-XXXXXX";
    root_ = std::string(mkdtemp(tmpl)) + "/";
    // The old XDG_CONFIG_HOME is saved so TearDown can restore it, or unset it if there was none.
    const char* old = getenv("XDG_CONFIG_HOME");
    had_config_ = old != nullptr;
    if (old) old_config_ = old;
    // Points the per-user configuration into the sandbox; user_ is where the code under test is
    // expected to read and write its ini files.
    setenv("XDG_CONFIG_HOME", (root_ + "config").c_str(), 1);
    user_ = root_ + "config/varnekstudio/Tavlen/";
  }
  void TearDown() override {
    if (had_config_) setenv("XDG_CONFIG_HOME", old_config_.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(user_);
    // Binary mode keeps the CRLF bytes exactly as given.
    std::ofstream(user_ + name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(user_ + name, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Main(std::initializer_list<FakeGui::Step> steps) {
    // The loop under test gets exactly these steps; the check after it makes sure it did not stop
    // before using them all.
    gui_.script.assign(steps.begin(), steps.end());
    int code = SelectorMain(gui_);
    EXPECT_TRUE(gui_.script.empty()) << "the loop ended before the script did";
    return code;
  }
  // The log from the first entry that starts with prefix on.
  std::vector<std::string> LogFrom(const std::string& prefix) {
    // rfind(prefix, 0) == 0 tests whether the entry starts with prefix.
    for (size_t i = 0; i < gui_.log.size(); ++i)
      if (gui_.log[i].rfind(prefix, 0) == 0) return {gui_.log.begin() + static_cast<long>(i), gui_.log.end()};
    return {};
  }

  std::string root_, user_, old_config_;
  bool had_config_ = false;
  FakeGui gui_;
};

TEST_F(SelectorTest, OpensTheWindowListsProfilesInFileOrderAndReturnConfirmsTheFirst) {
  Write("Tavlen.ini", kThree);
  std::vector<std::string> items_at_return;
  // Starts at -2 so a step that never ran cannot pass as -1 (nothing selected).
  int selected_at_return = -2;
  // The step runs when the loop first waits, so it records the list as the code under test left it
  // after loading Tavlen.ini.
  EXPECT_EQ(Main({[&](FakeGui& g) {
               items_at_return = g.items;
               selected_at_return = g.selected;
               return Key(MenuOk);
             }}),
            0);
  EXPECT_EQ(items_at_return, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(selected_at_return, 0);
  EXPECT_EQ(gui_.log, (std::vector<std::string>{
                          "open 0,0 304x296 'Tavlen' centred",
                          "text 0 8,8 192x16 'Please select a profile:'",
                          "list 1 8,24 288x232",
                          "button 2 8,264 100x25 'Manage...'",
                          "button 3 128,264 80x24 'OK'",
                          "button 4 216,264 80x24 'Cancel'",
                          "shortcut 27 0",
                          "shortcut 13 1",
                          "focus 1",
                          "enable 3",
                          "close",
                      }));
  EXPECT_EQ(Read("Kestrel.ini"), "SelectedProject = alpha\r\n");
}

TEST_F(SelectorTest, EachEndingWritesWhatItMust) {
  struct Case {
    const char* name;
    std::vector<FakeGui::Step> steps;
    std::string written;
    bool window_closed;
  };
  const std::vector<Case> cases = {
      {"Escape", {Do(Key(MenuCancel))}, "SelectedProject = \r\n", true},
      {"Cancel", {Do(Click(CancelButton))}, "SelectedProject = \r\n", true},
      {"OK", {Do(Click(OkButton))}, "SelectedProject = alpha\r\n", true},
      {"OK after picking the third", {Pick(2), Do(Click(OkButton))}, "SelectedProject = gamma\r\n", true},
      {"a double click only selects", {Pick(1), Pick(1), Do(Key(MenuOk))}, "SelectedProject = beta\r\n", true},
      {"the close box writes nothing", {Do(CloseBox())}, "SelectedProject = before\r\n", false},
      {"the prompt text and other events do nothing",
       {Do(Click(PromptText)), Do(Event{}), Do(Event{Event::kCustom, 65538}), Do(CloseBox())},
       "SelectedProject = before\r\n", false},
  };
  // Each case gets a fresh fake and freshly written ini files, so no case sees state left by an
  // earlier one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui_ = FakeGui();
    Write("Tavlen.ini", kThree);
    Write("Kestrel.ini", "SelectedProject = before\r\n");
    gui_.script.assign(c.steps.begin(), c.steps.end());
    EXPECT_EQ(SelectorMain(gui_), 0);
    EXPECT_TRUE(gui_.script.empty());
    EXPECT_EQ(Read("Kestrel.ini"), c.written);
    // Confirming and cancelling close the window; an accepted close request leaves it open.
    EXPECT_EQ(gui_.open, !c.window_closed);
  }
}

// No Tavlen.ini is written here, so the list loads empty.
TEST_F(SelectorTest, WithoutProfilesReturnDoesNothingAndEscapeStillCancels) {
  bool ok_disabled = false;
  size_t log_before_return = 0;
  std::vector<std::string> after_return;
  Main({[&](FakeGui& g) {
          ok_disabled = g.disabled[OkButton];
          log_before_return = g.log.size();
          return Key(MenuOk);
        },
        [&](FakeGui& g) {
          // Keeps only what was logged after the return key, which must be nothing.
          after_return.assign(g.log.begin() + static_cast<long>(log_before_return), g.log.end());
          EXPECT_TRUE(g.open);
          // At this point no Kestrel.ini may exist yet; only the later cancel creates it.
          EXPECT_EQ(Read("Kestrel.ini"), "<none>");
          return Key(MenuCancel);
        }});
  EXPECT_TRUE(ok_disabled);
  EXPECT_TRUE(gui_.items.empty());
  EXPECT_TRUE(after_return.empty()) << after_return.front();
  EXPECT_EQ(Read("Kestrel.ini"), "SelectedProject = \r\n");
}

TEST_F(SelectorTest, DeselectingDisablesOkAndSelectingEnablesIt) {
  Write("Tavlen.ini", kThree);
  // Pick(-1) clears the selection through SelectItem's range check.
  Main({Pick(-1),
        [](FakeGui& g) {
          EXPECT_TRUE(g.disabled[OkButton]);
          // Calling the step from inside another step lets one event both check the state and make
          // the next pick.
          return Pick(1)(g);
        },
        [](FakeGui& g) {
          EXPECT_FALSE(g.disabled[OkButton]);
          return CloseBox();
        }});
}

TEST_F(SelectorTest, ManageRunsOspreyThenReloadsWithNothingSelected) {
  Write("Tavlen.ini", kThree);
  Write("Kestrel.ini", "SelectedProject = before\r\n");
  // Osprey adds a profile while it runs.
  gui_.on_run = [&] { Write("Tavlen.ini", std::string(kThree) + "[profile:delta]\r\n"); };
  Main({Pick(1), Do(Click(ManageButton)),
        [](FakeGui& g) {
          EXPECT_EQ(g.log.back(), "thread 42");
          return CloseBox();  // ignored: the worker runs
        },
        [](FakeGui& g) {
          EXPECT_TRUE(g.open);
          // Runs the worker body synchronously, which calls RunAndWait and posts an event into the
          // fake's queue.
          EXPECT_EQ(g.FinishWorker(), 0);  // posts EventProfilesChanged, handled next
          // An empty event that does nothing; the next wait returns the posted event before the
          // following scripted step.
          return Event{};
        },
        [](FakeGui& g) {
          EXPECT_EQ(g.items, (std::vector<std::string>{"alpha", "beta", "gamma", "delta"}));
          EXPECT_EQ(g.selected, -1);
          EXPECT_TRUE(g.disabled[OkButton]);
          return Pick(3)(g);
        },
        [](FakeGui& g) {
          EXPECT_FALSE(g.disabled[OkButton]);
          return CloseBox();  // the worker has ended: accepted
        }});
  // Control 0 is the prompt text, so no log entry may start with "disable 0".
  EXPECT_EQ(LogFrom("disable 0"), std::vector<std::string>{}) << "the prompt is never disabled";
  // After the run, all four controls are enabled again. OK is then disabled because the reload
  // left nothing selected, and enabled again by the final pick.
  EXPECT_EQ(LogFrom("thread"), (std::vector<std::string>{
                                   "thread 42",
                                   "run " + tavlen::GetProgramPath() + platform::ExecutableName("Osprey"),
                                   "enable 3", "enable 4", "enable 2", "enable 1", "disable 3",
                                   "enable 3",  // the pick after the reload
                               }));
  // The first "disable 3" is logged by the Manage click, before the thread starts; the first four
  // entries from there are the four controls being disabled.
  std::vector<std::string> manage = LogFrom("disable 3");
  manage.resize(4);
  EXPECT_EQ(manage, (std::vector<std::string>{"disable 3", "disable 4", "disable 2", "disable 1"}));
  EXPECT_EQ(gui_.focus, ProfileList) << "the focus is not moved by the reload";
  // Exactly one focus call in the whole run: the reload must not move the focus.
  EXPECT_EQ(std::count(gui_.log.begin(), gui_.log.end(), "focus 1"), 1);
  EXPECT_EQ(Read("Kestrel.ini"), "SelectedProject = before\r\n");
  EXPECT_TRUE(gui_.open) << "an accepted close request leaves the window to the process end";
}

TEST_F(SelectorTest, ShortcutsActWhileOspreyRuns) {
  Write("Tavlen.ini", kThree);
  // The return key is handled while the worker still runs; the run ends without FinishWorker, so
  // worker_running stays set.
  Main({Pick(2), Do(Click(ManageButton)), Do(Key(MenuOk))});
  EXPECT_TRUE(gui_.worker_running);
  EXPECT_EQ(Read("Kestrel.ini"), "SelectedProject = gamma\r\n");

  // A fresh fake, while Tavlen.ini stays from the first half, so the cancel is also tested during
  // Manage.
  gui_ = FakeGui();
  Main({Do(Click(ManageButton)), Do(Key(MenuCancel))});
  EXPECT_EQ(Read("Kestrel.ini"), "SelectedProject = \r\n");
}

TEST_F(SelectorTest, AWorkerThatCannotStartLeavesTheControlsDisabledAndTheCloseBoxWorks) {
  Write("Tavlen.ini", kThree);
  gui_.threads_start = false;
  // With no thread started, ThreadRunning reports false, so the close request is accepted although
  // every control stays disabled.
  Main({Do(Click(ManageButton)), Do(CloseBox())});
  EXPECT_TRUE(gui_.disabled[OkButton] && gui_.disabled[CancelButton] && gui_.disabled[ManageButton] &&
              gui_.disabled[ProfileList]);
  EXPECT_EQ(Read("Kestrel.ini"), "<none>");
}

TEST_F(SelectorTest, TwoProfilesOfOneNameEitherWritesThatName) {
  // Two sections of the same name: both are listed, and picking the second writes the shared name.
  Write("Tavlen.ini", "[profile:web]\r\nserverpath = /a\r\n[profile:web]\r\nserverpath = /b\r\n");
  Main({Pick(1), Do(Key(MenuOk))});
  EXPECT_EQ(gui_.items, (std::vector<std::string>{"web", "web"}));
  EXPECT_EQ(Read("Kestrel.ini"), "SelectedProject = web\r\n");
}

TEST_F(SelectorTest, AKestrelIniThatCannotBeCreatedStillClosesTheWindow) {
  Write("Tavlen.ini", kThree);
  // A folder where Kestrel.ini would go makes the write fail; the window must still close and the
  // folder must be left in place.
  fs::create_directories(user_ + "Kestrel.ini");
  Main({Do(Key(MenuOk))});
  EXPECT_FALSE(gui_.open);
  EXPECT_TRUE(fs::is_directory(user_ + "Kestrel.ini"));
}

// Without XDG_CONFIG_HOME and HOME there is no per-user folder; the working folder is moved into
// the empty sandbox so a stray write would show up there.
TEST_F(SelectorTest, WithoutAPerUserFolderNothingIsWrittenElsewhere) {
  unsetenv("XDG_CONFIG_HOME");
  const char* home = getenv("HOME");
  std::string old_home = home ? home : "";
  unsetenv("HOME");
  fs::path cwd = fs::current_path();
  fs::current_path(root_);
  Main({Do(Key(MenuCancel))});
  // The working folder and HOME are restored before the checks, so a failing check cannot leave
  // them changed. TearDown restores XDG_CONFIG_HOME.
  fs::current_path(cwd);
  if (home) setenv("HOME", old_home.c_str(), 1);
  EXPECT_FALSE(gui_.open);
  EXPECT_TRUE(fs::is_empty(root_)) << "no Kestrel.ini in the current folder";
}

}  // namespace
