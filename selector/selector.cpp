/*
 * Loads the profile list from Tavlen.ini in the per-user folder, shows it in a window and hands
 * the user's choice back through Kestrel.ini. SelectorEventLoop builds the window and then
 * dispatches each queued GUI event to the handlers here until the window is gone or Quit is set.
 * OK and Cancel write Kestrel.ini and close the window. Manage disables the controls and starts a
 * worker that runs Osprey; the worker's posted EventProfilesChanged comes back through the same
 * loop, and ReloadProfiles refills the list and re-enables the controls.
 */
#include "selector/selector.h"

#include "common/ini.h"
#include "common/paths.h"
#include "platform/platform.h"

namespace kestrel {
namespace {

// Creates Kestrel.ini anew holding only "SelectedProject = " + value + CR LF. Without a
// per-user folder nothing is written, rather than a file wherever Kestrel was started.
void WriteSelectedProject(const Selector& s, const std::string& value) {
  if (s.AppDataPath.empty()) return;
  tavlen::IniFile ini;
  if (!ini.Create(s.AppDataPath + "Kestrel.ini")) return;
  ini.WriteKey("SelectedProject", value);
  ini.Close();
}

void FillProfileList(Selector& s) {
  for (const tavlen::Profile& p : s.Profiles) s.gui.AddItem(ProfileList, p.ProfileName);
}

// Disabling all four controls keeps a second Osprey from starting and stops a choice from being
// made while the worker runs. Only ReloadProfiles enables them again.
void ManageProfiles(Selector& s) {
  s.gui.Disable(OkButton, true);
  s.gui.Disable(CancelButton, true);
  s.gui.Disable(ManageButton, true);
  s.gui.Disable(ProfileList, true);
  Gui& gui = s.gui;
  s.Worker = gui.StartThread([&gui](int argument) { return ManageProfilesThread(gui, argument); }, 42);
}

// Runs on the GUI thread when the worker's event arrives. Clearing first keeps items from
// appearing twice, and the refilled list has no selection, so UpdateOkButton leaves OK disabled.
void ReloadProfiles(Selector& s) {
  tavlen::LoadProfiles(s.ProfileIniPath, s.Profiles);
  s.gui.ClearItems(ProfileList);
  FillProfileList(s);
  s.gui.Disable(OkButton, false);
  s.gui.Disable(CancelButton, false);
  s.gui.Disable(ManageButton, false);
  s.gui.Disable(ProfileList, false);
  UpdateOkButton(s);
}

}  // namespace

int SelectorMain(Gui& gui) {
  Selector s(gui);
  s.AppDataPath = tavlen::GetAppDataPath("varnekstudio", "Tavlen");
  // ProfileIniPath stays empty when there is no per-user folder.
  if (!s.AppDataPath.empty()) s.ProfileIniPath = s.AppDataPath + "Tavlen.ini";
  tavlen::MoveProfileFileToUserFolder(s.ProfileIniPath);
  tavlen::LoadProfiles(s.ProfileIniPath, s.Profiles);
  SelectorEventLoop(s);
  return 0;
}

void OpenSelectorWindow(Selector& s, int x, int y, int width, int height) {
  s.gui.OpenWindow(x, y, width, height, "Tavlen", true);
  s.gui.AddText(PromptText, 8, 8, 192, 16, "Please select a profile:");
  s.gui.AddList(ProfileList, 8, 24, 288, 232);
  s.gui.AddButton(ManageButton, 8, 264, 100, 25, "Manage...");
  s.gui.AddButton(OkButton, 128, 264, 80, 24, "OK");
  s.gui.AddButton(CancelButton, 216, 264, 80, 24, "Cancel");
}

void SelectorEventLoop(Selector& s) {
  OpenSelectorWindow(s, 0, 0, 304, 296);
  s.gui.AddShortcut(kKeyEscape, MenuCancel);
  s.gui.AddShortcut(kKeyReturn, MenuOk);
  FillProfileList(s);
  // On an empty list the GUI layer clears the selection instead, so UpdateOkButton disables OK.
  s.gui.SelectItem(ProfileList, 0);
  s.gui.Focus(ProfileList);
  UpdateOkButton(s);

  // The loop ends once ConfirmSelection or CancelSelection has closed the window, or once an
  // accepted close request sets Quit, which writes nothing to Kestrel.ini.
  while (s.gui.WindowExists()) {
    Event e = s.gui.WaitEvent();
    switch (e.kind) {
      case Event::kShortcut:
        if (e.number == MenuOk) ConfirmSelection(s);
        else if (e.number == MenuCancel) CancelSelection(s);
        break;
      case Event::kControl:
        switch (e.number) {
          case ProfileList: UpdateOkButton(s); break;
          case OkButton: ConfirmSelection(s); break;
          case CancelButton: CancelSelection(s); break;
          case ManageButton: ManageProfiles(s); break;
          default: break;
        }
        break;
      case Event::kCustom:
        if (e.number == EventProfilesChanged) ReloadProfiles(s);
        break;
      case Event::kCloseRequest:
        // Ignored while Osprey runs, so its result still reaches the list.
        if (!s.gui.ThreadRunning(s.Worker)) s.Quit = true;
        break;
      case Event::kOther:
        break;
    }
    if (s.Quit) break;
  }
}

void UpdateOkButton(Selector& s) { s.gui.Disable(OkButton, s.gui.SelectedItem(ProfileList) == -1); }

void ConfirmSelection(Selector& s) {
  int item = s.gui.SelectedItem(ProfileList);
  if (item == -1) return;
  WriteSelectedProject(s, s.gui.ItemText(ProfileList, item));
  s.gui.CloseWindow();
}

void CancelSelection(Selector& s) {
  WriteSelectedProject(s, "");
  s.gui.CloseWindow();
}

// Runs on the worker thread and touches only the Gui, never the Selector. The event is posted
// whatever RunAndWait returns.
int ManageProfilesThread(Gui& gui, int /*argument*/) {
  gui.RunAndWait(tavlen::GetProgramPath() + platform::ExecutableName("Osprey"));
  gui.PostEvent(EventProfilesChanged);
  return 0;
}

}  // namespace kestrel
