// The last pass of a conversion: the tokens that MarkConverterComments left become the
// text of the script.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "converter/run.h"

namespace tavlen {

// Joins Tokens with the spacing rule, removes empty lines and the IDE's setting comments,
// ends statement lines outside raw blocks with ";", glues split operators and decodes
// HTML entities. After it the last token is current.
std::string FinishJavaScript(Run& run);

// MarkConverterComments and FinishJavaScript in one pass over the tokens of js, read as they
// are needed and not kept: the same script, without a token list.
std::string FinishMarkedJavaScript(const std::string& js);
// The same, js's CR LF made LF in its own storage.
std::string FinishMarkedJavaScript(std::string&& js);
// UncommentRawBlocks and then FinishMarkedJavaScript, the same script: the CR LF are read as LF
// in the walk that uncomments the lines, written over js's own storage.
std::string UncommentAndFinishJavaScript(Run& run, std::string&& js);

struct HtmlEntity {
  std::string_view entity;  // "&" + name + ";", matched with exact case
  int code;
};
// "&quot;", "&amp;", "&lt;", "&gt;", then the Latin-1 entities for 160 to 255 in code order.
extern const std::array<HtmlEntity, 100> HtmlEntities;

// Decodes every entity of HtmlEntities (in table order, each row on the result of the ones
// before) and the numeric reference that the first "&#" up to the next ";" spells, when
// that is a run of decimal digits (modulo 256; 0 removes it).
std::string DecodeHtmlEntities(std::string_view text);

// True when text ends with suffix, compared exactly; true for an empty suffix.
bool EndsWith(std::string_view text, std::string_view suffix);
// True when text is not empty and holds only the digits 0 to 9.
bool IsNumeric(std::string_view text);
// True when the first character of text is a decimal digit.
bool IsDigitChar(std::string_view text);

}  // namespace tavlen
