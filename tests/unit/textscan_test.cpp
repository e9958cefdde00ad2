// Whole-text edits made in the text's own storage.
#include <gtest/gtest.h>

#include <string>

#include "common/text.h"
#include "converter/textscan.h"

namespace tavlen {
namespace {

TEST(DropCrBeforeLf, GivesWhatReplacingCrLfWithLfGives) {
  for (std::string text : {"", "\r\n", "a\r\nb\r\n", "a\rb\n", "\r\r\n", "x\r\n\r\n\r\ny", "end\r", "\n\r\n\r",
                           "a\r\r\nb\r\r\r\nc"}) {
    const std::string expected = ReplaceString(text, "\r\n", "\n");
    scan::DropCrBeforeLf(text);
    EXPECT_EQ(text, expected);
  }
}

TEST(LinesInPlace, KeepsShortensAndDropsLinesInTheTextItself) {
  std::string text = "  one  \n\ntwo\n   \nthree four\nlast";
  scan::LinesInPlace out(text);
  scan::ForEachLine(out.Text(), false, [&](std::string_view line) {
    line = scan::TrimBlanks(line);
    if (line == "three four") line = line.substr(6);
    if (!line.empty()) out.Add(line);
  });
  out.Finish();
  EXPECT_EQ(text, "one\ntwo\nfour\n");
}

}  // namespace
}  // namespace tavlen
