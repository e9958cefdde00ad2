/*
 * Keeps each message in the run's list, prints it through the capture or console, and flags fatal
 * ones.
 */
#include "converter/run.h"

#include "platform/platform.h"

namespace tavlen {

void AddMessage(Run& run, const std::string& text, int fatal) {
  run.Messages.push_back(text);
  if (run.print) run.print(text);
  else platform::ConsoleWriteLine(text);
  // Only 1 sets ErrorFlag, and no call here clears it.
  if (fatal == 1) run.ErrorFlag = 1;
}

}  // namespace tavlen
