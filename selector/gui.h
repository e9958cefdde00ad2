// The GUI and process layer under Kestrel's window logic: one window with a few controls,
// window shortcuts, a blocking event wait, a custom event posted from another thread, and a
// worker thread that starts a program. The FLTK back end lives in gui_fltk.cpp; tests put a
// scripted fake behind the same interface.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace kestrel {

// What the blocking wait reports.
struct Event {
  enum Kind {
    kControl,       // a control was used; number is the control's number
    kShortcut,      // a window shortcut was pressed; number is its item number
    kCloseRequest,  // the close box (or the system menu's Close) was used
    kCustom,        // an event posted with PostEvent; number is its code
    kOther,         // anything else
  };
  Kind kind = kOther;
  int number = 0;
};

// Virtual key codes of the two shortcut keys.
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;

// A worker thread's handle; 0 means none.
using ThreadHandle = int;

class Gui {
 public:
  virtual ~Gui() = default;

  // ---- the window ----
  // Opens the one top-level window: a title bar with a close box and no minimise or maximise
  // box, a fixed client area of width x height, at x, y or centred on the screen.
  virtual void OpenWindow(int x, int y, int width, int height, const std::string& title, bool centred) = 0;
  // Whether the window still exists.
  virtual bool WindowExists() = 0;
  // Closes the window; WindowExists is false afterwards.
  virtual void CloseWindow() = 0;

  // ---- controls, each known by its number ----
  virtual void AddText(int number, int x, int y, int width, int height, const std::string& text) = 0;
  // A list box with single selection; items keep the order in which they are added.
  virtual void AddList(int number, int x, int y, int width, int height) = 0;
  virtual void AddButton(int number, int x, int y, int width, int height, const std::string& text) = 0;
  virtual void Disable(int number, bool disabled) = 0;
  // The list's selected item (0-based), -1 when none is selected.
  virtual int SelectedItem(int number) = 0;
  // Selects item (0-based); -1 or an item beyond the end selects none.
  virtual void SelectItem(int number, int item) = 0;
  virtual std::string ItemText(int number, int item) = 0;
  // Adds an item at the end of the list.
  virtual void AddItem(int number, const std::string& text) = 0;
  virtual void ClearItems(int number) = 0;
  // Gives the keyboard focus to the control.
  virtual void Focus(int number) = 0;

  // ---- shortcuts and events ----
  // A shortcut of the window (not of a control): key without modifier keys reports item.
  virtual void AddShortcut(int key, int item) = 0;
  // Waits for the next event.
  virtual Event WaitEvent() = 0;
  // Posts a custom event with code (65536 and above) to the window; safe from any thread.
  virtual void PostEvent(int code) = 0;

  // ---- threads and programs ----
  // Starts body(argument) on a new thread; 0 when the thread cannot be started.
  virtual ThreadHandle StartThread(std::function<int(int)> body, int argument) = 0;
  // Whether that thread still runs (false for 0).
  virtual bool ThreadRunning(ThreadHandle thread) = 0;
  // Starts program without parameters, in the caller's current folder, and waits for its end.
  // False when it cannot be started.
  virtual bool RunAndWait(const std::string& program) = 0;
};

// The back end of this platform; nullptr when no display can be opened.
std::unique_ptr<Gui> MakeGui();

}  // namespace kestrel
