// Kestrel: the window in which the user picks the deployment profile. The choice goes back to
// Tavlen through Kestrel.ini in the per-user folder: "SelectedProject = " + name + CR LF.
#pragma once
#include <string>

#include "common/profiles.h"
#include "selector/gui.h"

namespace kestrel {

// The controls of the window, by number.
enum Control { PromptText = 0, ProfileList = 1, ManageButton = 2, OkButton = 3, CancelButton = 4 };
// The window's shortcut items.
enum MenuItem { MenuCancel = 0, MenuOk = 1 };
// Posted by the worker thread when Osprey has ended; above the GUI layer's own codes.
constexpr int EventProfilesChanged = 65537;

// The program's state for one run; the GUI thread alone touches it.
struct Selector {
  explicit Selector(Gui& g) : gui(g) {}
  Gui& gui;
  std::string AppDataPath;     // the per-user folder, "" when there is none
  std::string ProfileIniPath;  // AppDataPath + "Tavlen.ini"
  tavlen::Profiles Profiles;
  ThreadHandle Worker = 0;     // the last worker thread started, 0 before the first
  bool Quit = false;           // set by an accepted close request
};

// The program's entry: loads the profiles and runs the window; returns the exit code, 0.
int SelectorMain(Gui& gui);
// Creates the window with the given client size and its five controls.
void OpenSelectorWindow(Selector& s, int x, int y, int width, int height);
// Sets up the window and handles its events until it is gone or the quit flag is set.
void SelectorEventLoop(Selector& s);
// OkButton is disabled exactly while ProfileList has no selected item.
void UpdateOkButton(Selector& s);
// OK: writes the selected profile name to Kestrel.ini and closes the window; nothing happens
// while no item is selected.
void ConfirmSelection(Selector& s);
// Cancel: writes the empty value to Kestrel.ini and closes the window.
void CancelSelection(Selector& s);
// The worker thread's body: starts Osprey, waits for it, posts EventProfilesChanged; returns 0.
// The argument is not used.
int ManageProfilesThread(Gui& gui, int argument);

}  // namespace kestrel
