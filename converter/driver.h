// The whole run of Tavlen, from start-up to its end.
#pragma once
#include <string>

#include "converter/run.h"

namespace tavlen {

constexpr const char* kTitle = "Tavlen V2014-01-12";

// Runs the converter on the command line and the environment; always gives 0.
int ConverterMain(int argc, char** argv);

// The run itself on a run object made by the caller, with the first command-line argument
// ("" for none). Console lines go through run.print; the closing prompt reads the console.
// Gives 0, the process's exit code.
int RunConverter(Run& run, const std::string& argument);

}  // namespace tavlen
