// The passes over the source text that run before the token passes: macro and comment
// blocks, include files, data sections, IncludeBinary names and the converter directives.
#pragma once
#include <string>
#include <string_view>

#include "converter/run.h"

namespace tavlen {

// Drops every line from one beginning with "Macro" or TVL_Converter_Begin_Comment up to
// and including the next beginning with "EndMacro" or TVL_Converter_End_Comment (one shared
// flag, no nesting), and every empty line; the rest comes out trimmed, each line with LF.
// A last line without a line end is taken like any other line.
std::string RemoveMacroAndCommentBlocks(Run& run, const std::string& code);
// The same, written over code's own storage.
std::string RemoveMacroAndCommentBlocks(Run& run, std::string&& code);

// Puts the text of each IncludeFile / XIncludeFile (looked up in the source's folder) in
// place of the whole line of its statement; LF line ends; empty lines are dropped.
std::string ResolveIncludes(Run& run, const std::string& code);
// The same, code's CR LF made LF in its own storage.
std::string ResolveIncludes(Run& run, std::string&& code);

// Collects the items of every Data statement into one data array and every label into a
// TVL_Label_ variable holding the index of the first item after it; the header lines end
// with CR LF and stand in front of the body (each token text followed by a blank).
std::string ConvertDataSections(Run& run, const std::string& code);

// Appends the file names of the IncludeBinary statements to BinaryFiles, empties Tokens and
// drops every DataSection ... EndDataSection block and every empty line.
std::string StripDataSections(Run& run, const std::string& code);
// The same, written over code's own storage.
std::string StripDataSections(Run& run, std::string&& code);

// Reads TVL_Converter_SetProfile (the first string literal after it is the profile name;
// the last such pair wins) and TVL_Converter_DoNotCopy into Settings. Changes no text.
void AnalyzeCompilerInfos(Run& run, const std::string& code);

// s without any blank or tab.
std::string RemoveBlanks(std::string_view s);
// True when text begins with prefix, compared exactly; true for an empty prefix.
bool StartsWith(std::string_view text, std::string_view prefix);

}  // namespace tavlen
