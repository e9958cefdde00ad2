// Step C10 of a run: the converted application put into the profile's output folder.
#pragma once
#include <string>

#include "converter/run.h"

namespace tavlen {

// Copies the runtime folder and the source's IncludeBinary files into ServerPath, each at its
// relative path, creating folders as needed. A name that would land outside ServerPath (an
// absolute path, or ".." climbing above it) is not copied. Failures are silent.
void CopyFrameworkFiles(Run& run);

// Wraps the script for the page's ready handler, copies the files (unless DoNotCopy), writes
// the script file and the page with its markers filled, deletes the temporary source and
// opens ServerAddress. Never stops the run; only progress lines are printed.
void Deploy(Run& run);

// True when name, taken relative to a folder, stays inside it.
bool StaysInsideFolder(const std::string& name);

}  // namespace tavlen
