// Step C6 of a run: the profile to deploy with, and the run settings taken from it.
#pragma once
#include <string>

#include "converter/run.h"

namespace tavlen {

// Base address of the public jQuery CDN used by the default tags (scheme and host, no "/").
inline constexpr const char* kJQueryCdnBase = "http://code.jquery.com";

// The default tags for a profile that gives none.
std::string DefaultJQueryUiCss();
std::string DefaultJQueryJs();
std::string DefaultJQueryUiJs();

// Takes the profile named by the source, or the one picked in Kestrel (offering to create a
// missing one with Osprey), and fills Settings from it: ServerPath an existing folder ending
// with "/", ServerAddress, ApplicationName and the jQuery tags set. False stops the run: with
// a fatal message, or without one when the user declined to create the profile.
bool ChooseProfile(Run& run);

}  // namespace tavlen
