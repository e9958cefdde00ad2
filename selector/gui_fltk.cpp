// The FLTK back end of Kestrel's GUI layer (X11). Controls sit at the absolute positions the
// window logic gives; widget callbacks and the worker's posted event only queue events, which
// WaitEvent hands out one at a time, so the logic runs outside any FLTK callback.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/x.H>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/platform.h"
#include "selector/gui.h"
#include "selector/workers.h"

namespace kestrel {
namespace {

// The Motif window-manager hints: which functions and decorations the title bar offers.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFuncMove = 4, kMwmFuncClose = 32;
constexpr long kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16;

// A single-selection list box: a click or drag below the last item keeps the selection, and
// Home, End, Page Up, Page Down and a typed letter move it, as list boxes do (FLTK's browser
// would drop it, and knows only the arrow keys).
class ListBox : public Fl_Hold_Browser {
 public:
  using Fl_Hold_Browser::Fl_Hold_Browser;
  int handle(int event) override {
    if ((event == FL_PUSH || event == FL_DRAG) && !Fl::event_inside(&scrollbar) &&
        !Fl::event_inside(&hscrollbar) && !find_item(Fl::event_y())) {
      if (event == FL_PUSH && Fl::visible_focus()) take_focus();
      return 1;
    }
    if (event == FL_KEYBOARD && size() > 0 && (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) == 0) {
      if (int line = KeyLine(Fl::event_key())) {
        if (line != value()) {
          value(line);
          do_callback();
        }
        return 1;
      }
    }
    return Fl_Hold_Browser::handle(event);
  }

 private:
  // The line (1-based) that key selects, 0 for a key that selects none.
  int KeyLine(int key) {
    const int current = value();
    // The lines that one page shows, at least one.
    const int page = std::max(1, (h() - 4) / std::max(1, item_height(item_first())));
    switch (key) {
      case FL_Home: return 1;
      case FL_End: return size();
      case FL_Page_Up: return std::max(1, current - page + 1);
      case FL_Page_Down: return std::min(size(), std::max(current, 1) + page - 1);
      default: break;
    }
    // A letter or digit: the next item after the selected one whose text begins with it, in
    // any letter case, going round to the first.
    const char* typed = Fl::event_text();
    if (Fl::event_length() != 1 || static_cast<unsigned char>(typed[0]) <= ' ') return 0;
    const int c = std::tolower(static_cast<unsigned char>(typed[0]));
    for (int step = 1; step <= size(); ++step) {
      const int line = (current - 1 + step) % size() + 1;
      const char* item = text(line);
      if (item && std::tolower(static_cast<unsigned char>(item[0])) == c) return line;
    }
    return 0;
  }
};

class FltkGui;
FltkGui* the_gui = nullptr;  // the one instance, for FLTK's plain-function hooks

class FltkGui : public Gui {
 public:
  FltkGui() {
    the_gui = this;
    Fl::lock();  // enables Fl::awake from the worker thread
    Fl::event_dispatch(Dispatch);
  }
  ~FltkGui() override {
    Fl::event_dispatch(nullptr);
    delete window_;
    the_gui = nullptr;
  }

  void OpenWindow(int x, int y, int width, int height, const std::string& title, bool centred) override {
    delete window_;
    controls_.clear();
    list_ = nullptr;
    if (centred) {
      int sx, sy, sw, sh;
      Fl::screen_xywh(sx, sy, sw, sh, 0);
      x = sx + (sw - width) / 2;
      y = sy + (sh - height) / 2;
    }
    window_ = new Fl_Double_Window(x, y, width, height);
    window_->copy_label(title.c_str());
    window_->xclass("Kestrel");
    window_->size_range(width, height, width, height);
    window_->callback(WindowCallback);
    window_->end();
    window_->show();
    // No minimise or maximise box: offer moving and closing only, with border, title and menu.
    long hints[5] = {kMwmHintsFunctions | kMwmHintsDecorations, kMwmFuncMove | kMwmFuncClose,
                     kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu, 0, 0};
    Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, fl_xid(window_), motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(fl_display);
  }

  bool WindowExists() override { return window_ != nullptr; }

  void CloseWindow() override {
    if (!window_) return;
    window_->hide();
    delete window_;
    window_ = nullptr;
    list_ = nullptr;
    controls_.clear();
    Fl::flush();
  }

  void AddText(int number, int x, int y, int width, int height, const std::string& text) override {
    Fl_Box* box = new Fl_Box(FL_NO_BOX, x, y, width, height, nullptr);
    box->copy_label(text.c_str());
    box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    Place(number, box);
  }

  void AddList(int number, int x, int y, int width, int height) override {
    Fl_Hold_Browser* list = new ListBox(x, y, width, height);
    list->format_char(0);  // item texts are shown as they are, "@" included
    list->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
    list_ = list;
    list_number_ = number;
    Place(number, list);
  }

  void AddButton(int number, int x, int y, int width, int height, const std::string& text) override {
    Fl_Button* button = new Fl_Button(x, y, width, height);
    button->copy_label(text.c_str());
    Place(number, button);
  }

  void Disable(int number, bool disabled) override {
    if (Fl_Widget* w = Control(number)) {
      if (disabled) w->deactivate();
      else w->activate();
    }
  }

  int SelectedItem(int number) override {
    Fl_Hold_Browser* list = List(number);
    return list ? list->value() - 1 : -1;
  }

  void SelectItem(int number, int item) override {
    Fl_Hold_Browser* list = List(number);
    if (!list) return;
    if (item >= 0 && item < list->size()) list->value(item + 1);
    else list->deselect();
  }

  std::string ItemText(int number, int item) override {
    Fl_Hold_Browser* list = List(number);
    if (!list || item < 0 || item >= list->size()) return "";
    const char* text = list->text(item + 1);
    return text ? text : "";
  }

  void AddItem(int number, const std::string& text) override {
    if (Fl_Hold_Browser* list = List(number)) list->add(text.c_str());
  }

  void ClearItems(int number) override {
    if (Fl_Hold_Browser* list = List(number)) list->clear();
  }

  void Focus(int number) override {
    if (Fl_Widget* w = Control(number)) w->take_focus();
  }

  void AddShortcut(int key, int item) override { shortcuts_[key] = item; }

  Event WaitEvent() override {
    while (events_.empty()) Fl::wait();
    Event e = events_.front();
    events_.pop_front();
    return e;
  }

  void PostEvent(int code) override { Fl::awake(Awake, reinterpret_cast<void*>(static_cast<intptr_t>(code))); }

  ThreadHandle StartThread(std::function<int(int)> body, int argument) override {
    return workers_.Start(std::move(body), argument);
  }

  bool ThreadRunning(ThreadHandle thread) override { return workers_.Running(thread); }

  bool RunAndWait(const std::string& program) override { return platform::RunProgram(program, {}, "", true); }

 private:
  void Place(int number, Fl_Widget* w) {
    window_->add(w);
    controls_[number] = w;
    w->callback(ControlCallback, reinterpret_cast<void*>(static_cast<intptr_t>(number)));
  }
  Fl_Widget* Control(int number) {
    auto it = controls_.find(number);
    return it == controls_.end() ? nullptr : it->second;
  }
  Fl_Hold_Browser* List(int number) { return number == list_number_ ? list_ : nullptr; }
  void Queue(Event::Kind kind, int number) { events_.push_back({kind, number}); }

  // The window's shortcuts come before any control, as a window's accelerators do. Escape
  // with a modifier key is swallowed too: FLTK would take it as a close request otherwise.
  static int Dispatch(int event, Fl_Window* w) {
    if (event == FL_KEYBOARD && the_gui && w == the_gui->window_) {
      int key = Fl::event_key();
      int code = key == FL_Escape ? kKeyEscape : (key == FL_Enter || key == FL_KP_Enter) ? kKeyReturn : 0;
      bool plain = (Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) == 0;
      auto it = the_gui->shortcuts_.find(code);
      if (code && plain && it != the_gui->shortcuts_.end()) {
        the_gui->Queue(Event::kShortcut, it->second);
        return 1;
      }
      if (code == kKeyEscape) return 1;
    }
    return Fl::handle_(event, w);
  }
  static void WindowCallback(Fl_Widget*, void*) {
    if (the_gui) the_gui->Queue(Event::kCloseRequest, 0);
  }
  static void ControlCallback(Fl_Widget*, void* number) {
    if (the_gui) the_gui->Queue(Event::kControl, static_cast<int>(reinterpret_cast<intptr_t>(number)));
  }
  static void Awake(void* code) {
    if (the_gui) the_gui->Queue(Event::kCustom, static_cast<int>(reinterpret_cast<intptr_t>(code)));
  }

  Fl_Double_Window* window_ = nullptr;
  Fl_Hold_Browser* list_ = nullptr;
  int list_number_ = -1;
  std::map<int, Fl_Widget*> controls_;
  std::map<int, int> shortcuts_;  // virtual key -> item
  std::deque<Event> events_;
  WorkerThreads workers_;
};

// FLTK ends the process when it cannot open the display, so it is opened here first.
bool OpenDisplay() {
  if (fl_display) return true;
  if (platform::GetEnv("DISPLAY").empty()) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  fl_open_display(display);
  return true;
}

}  // namespace

std::unique_ptr<Gui> MakeGui() {
  if (!OpenDisplay()) return nullptr;
  return std::make_unique<FltkGui>();
}

}  // namespace kestrel
