// The whole run of Tavlen, from start-up to its end.
#pragma once

namespace tavlen {

// Runs the converter on the command line and the environment; always gives 0.
int ConverterMain(int argc, char** argv);

}  // namespace tavlen
