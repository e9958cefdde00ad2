// Declarations as JavaScript: Global/Protected/Define, Static, Enumeration, Structure, Dim.
// Each pass walks run.tokens (or the given list) from the start and rewrites it in place.
#pragma once

#include "converter/run.h"
#include "converter/tokens.h"

namespace tavlen {

// Global, Protected and Define become "var". A keyword with a type of its own (Global.Point)
// is rejected with messages, the last one fatal; the result is then false.
bool ConvertDeclarations(Run& run);
// A Static variable becomes a property of the running function at its declaration and at
// every use up to EndProcedure; its start value (0 without one) is assigned on the first
// call only.
void ConvertStaticVariables(Tokens& tokens);
// Enumeration constants become numbered "var" statements; every other constant loses its "#".
void ConvertEnumerations(Tokens& tokens);
// MapFrameworkNames over source, then ConvertDeclarations, ConvertStaticVariables and
// ConvertEnumerations: the same list and messages, with one walk over the list for all four.
bool MapFrameworkNamesAndDeclarations(Run& run, const FrameworkSource& source);
// A Structure block becomes a constructor function kept in a variable of its name. A List
// field is rejected with messages, the last one fatal; the result is then false.
bool ConvertStructures(Run& run);
// Dim statements become nested Arrays; element accesses a(i, j) become a[i][j].
void ConvertDimArrays(Tokens& tokens);

}  // namespace tavlen
