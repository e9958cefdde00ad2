// The Yes/No question as the system's message box.
#include "platform/win32/windows_api.h"

#include "platform/platform.h"

namespace platform {

bool AskYesNo(const std::string& title, const std::string& question) {
  return MessageBoxA(nullptr, question.c_str(), title.c_str(), MB_YESNO | MB_SETFOREGROUND) == IDYES;
}

}  // namespace platform
