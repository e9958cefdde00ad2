// The Win32 back end of Kestrel's GUI layer: one top-level window with standard controls at
// the absolute positions the window logic gives. The window procedure and the message loop
// only queue events, which WaitEvent hands out one at a time, so the logic runs outside any
// window procedure.
#include "platform/win32/windows_api.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/platform.h"
#include "selector/gui.h"
#include "selector/workers.h"

namespace kestrel {
namespace {

// The message that carries a custom event posted from another thread; wParam holds its code.
constexpr UINT kCustomMessage = WM_APP + 1;
// Control numbers become child-window identifiers above the dialog's own IDOK and IDCANCEL.
constexpr int kControlIdBase = 1000;
constexpr char kClassName[] = "KestrelWindow";

class Win32Gui;
Win32Gui* the_gui = nullptr;  // the one instance, for the plain window procedure

class Win32Gui : public Gui {
 public:
  Win32Gui() {
    the_gui = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassA(&wc);
    font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  ~Win32Gui() override {
    if (window_) DestroyWindow(window_);
    the_gui = nullptr;
  }

  void OpenWindow(int x, int y, int width, int height, const std::string& title, bool centred) override {
    if (window_) DestroyWindow(window_);
    controls_.clear();
    // A caption with the system menu and its close box; no minimise or maximise box, no sizing.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
    int outer_w = r.right - r.left, outer_h = r.bottom - r.top;
    if (centred) {
      x = (GetSystemMetrics(SM_CXSCREEN) - outer_w) / 2;
      y = (GetSystemMetrics(SM_CYSCREEN) - outer_h) / 2;
    }
    window_ = CreateWindowExA(WS_EX_CONTROLPARENT, kClassName, title.c_str(), style, x, y, outer_w, outer_h,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    post_target_.store(window_);
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
  }

  bool WindowExists() override { return window_ != nullptr && IsWindow(window_); }

  void CloseWindow() override {
    if (!window_) return;
    HWND w = window_;
    window_ = nullptr;
    post_target_.store(nullptr);
    controls_.clear();
    DestroyWindow(w);
  }

  void AddText(int number, int x, int y, int width, int height, const std::string& text) override {
    Place(number, "STATIC", text, SS_LEFT | SS_NOPREFIX, x, y, width, height, 0);
  }

  void AddList(int number, int x, int y, int width, int height) override {
    // No LBS_SORT: items keep the order in which they are added.
    Place(number, "LISTBOX", "", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, x, y, width, height,
          WS_EX_CLIENTEDGE);
  }

  void AddButton(int number, int x, int y, int width, int height, const std::string& text) override {
    Place(number, "BUTTON", text, BS_PUSHBUTTON | WS_TABSTOP, x, y, width, height, 0);
  }

  void Disable(int number, bool disabled) override {
    if (HWND c = Control(number)) EnableWindow(c, disabled ? FALSE : TRUE);
  }

  int SelectedItem(int number) override {
    HWND c = Control(number);
    if (!c) return -1;
    LRESULT item = SendMessageA(c, LB_GETCURSEL, 0, 0);
    return item == LB_ERR ? -1 : static_cast<int>(item);
  }

  void SelectItem(int number, int item) override {
    HWND c = Control(number);
    if (!c) return;
    int count = static_cast<int>(SendMessageA(c, LB_GETCOUNT, 0, 0));
    SendMessageA(c, LB_SETCURSEL, item >= 0 && item < count ? static_cast<WPARAM>(item) : static_cast<WPARAM>(-1), 0);
  }

  std::string ItemText(int number, int item) override {
    HWND c = Control(number);
    if (!c || item < 0) return "";
    LRESULT length = SendMessageA(c, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
    if (length == LB_ERR) return "";
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LRESULT got = SendMessageA(c, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
  }

  void AddItem(int number, const std::string& text) override {
    if (HWND c = Control(number)) SendMessageA(c, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }

  void ClearItems(int number) override {
    if (HWND c = Control(number)) SendMessageA(c, LB_RESETCONTENT, 0, 0);
  }

  void Focus(int number) override {
    if (HWND c = Control(number)) SetFocus(c);
  }

  void AddShortcut(int key, int item) override { shortcuts_[key] = item; }

  Event WaitEvent() override {
    while (events_.empty()) {
      MSG msg;
      BOOL got = GetMessageA(&msg, nullptr, 0, 0);
      if (got == 0 || got == -1) return Event{};
      if (Shortcut(msg)) continue;
      // Tab moves between the controls as in a dialog.
      if (window_ && IsDialogMessageA(window_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Event e = events_.front();
    events_.pop_front();
    return e;
  }

  // Called from the worker thread: it reads only the atomic copy of the window's handle, and
  // posting to a window that has gone meanwhile fails harmlessly.
  void PostEvent(int code) override {
    if (HWND w = post_target_.load()) PostMessageA(w, kCustomMessage, static_cast<WPARAM>(code), 0);
  }

  ThreadHandle StartThread(std::function<int(int)> body, int argument) override {
    return workers_.Start(std::move(body), argument);
  }

  bool ThreadRunning(ThreadHandle thread) override { return workers_.Running(thread); }

  bool RunAndWait(const std::string& program) override { return platform::RunProgram(program, {}, "", true); }

 private:
  void Place(int number, const char* kind, const std::string& text, DWORD style, int x, int y, int width, int height,
             DWORD ex_style) {
    if (!window_) return;
    HWND c = CreateWindowExA(ex_style, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height, window_,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kControlIdBase + number)),
                             GetModuleHandleA(nullptr), nullptr);
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    controls_[number] = c;
  }
  HWND Control(int number) {
    auto it = controls_.find(number);
    return it == controls_.end() ? nullptr : it->second;
  }
  void Queue(Event::Kind kind, int number) { events_.push_back({kind, number}); }

  // The window's shortcuts come before any control, as a window's accelerators do: a key
  // pressed without Shift, Ctrl or Alt in the window or one of its controls.
  bool Shortcut(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || !window_) return false;
    if (msg.hwnd != window_ && !IsChild(window_, msg.hwnd)) return false;
    auto it = shortcuts_.find(static_cast<int>(msg.wParam));
    if (it == shortcuts_.end()) return false;
    if ((GetKeyState(VK_SHIFT) | GetKeyState(VK_CONTROL) | GetKeyState(VK_MENU)) & 0x8000) return false;
    Queue(Event::kShortcut, it->second);
    return true;
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    Win32Gui* gui = the_gui;
    if (gui && hwnd == gui->window_) {
      switch (msg) {
        case WM_COMMAND:
          // A control's notification (lParam is the control); the dialog's own IDOK and
          // IDCANCEL of IsDialogMessage are not controls of the window.
          if (l != 0 && LOWORD(w) >= kControlIdBase) gui->Queue(Event::kControl, LOWORD(w) - kControlIdBase);
          return 0;
        case WM_CLOSE:
          // The logic decides; the window stays until it is closed.
          gui->Queue(Event::kCloseRequest, 0);
          return 0;
        case kCustomMessage:
          gui->Queue(Event::kCustom, static_cast<int>(w));
          return 0;
        default:
          break;
      }
    }
    return DefWindowProcA(hwnd, msg, w, l);
  }

  HWND window_ = nullptr;
  std::atomic<HWND> post_target_{nullptr};
  HFONT font_ = nullptr;
  std::map<int, HWND> controls_;
  std::map<int, int> shortcuts_;  // virtual key -> item
  std::deque<Event> events_;
  WorkerThreads workers_;
};

}  // namespace

std::unique_ptr<Gui> MakeGui() { return std::make_unique<Win32Gui>(); }

}  // namespace kestrel
