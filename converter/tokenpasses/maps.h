// Maps: NewMap declarations become cMap objects, element accesses calls of getData2/setData2
// (with a key) or getData/setData (the current element), and the map commands that the
// framework-name pass prefixed with "cMap." method calls on the map.
#pragma once
#include "converter/tokens.h"

namespace tavlen {

void ConvertMaps(Tokens& t);

}  // namespace tavlen
