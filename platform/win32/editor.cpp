// The link to the IDE's editor: PB_TOOL_Scintilla holds the editor window's handle, and each
// message is sent to that window and answered synchronously.
#include "platform/win32/windows_api.h"

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

bool SendEditorMessage(const std::string& handle, long message, long wparam, long lparam,
                       long* result, int timeout_ms) {
  if (handle.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(handle.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || value == 0) return false;
  HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(value));
  if (!IsWindow(window)) return false;
  DWORD_PTR answer = 0;
  // A hung editor gives up after timeout_ms instead of blocking the run for good.
  if (!SendMessageTimeoutA(window, static_cast<UINT>(message), static_cast<WPARAM>(wparam),
                           static_cast<LPARAM>(lparam), SMTO_ABORTIFHUNG | SMTO_BLOCK,
                           static_cast<UINT>(timeout_ms > 0 ? timeout_ms : 1), &answer))
    return false;
  *result = static_cast<long>(static_cast<LRESULT>(answer));
  return true;
}

}  // namespace platform
