// Whole-text edits made in the text's own storage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/text.h"
#include "converter/textscan.h"

namespace tavlen {
namespace {

// Each text is checked against a plain replace of CR LF by LF; the cases include CR CR LF, where
// one CR stays, and a lone CR at the end, which stays as well.
TEST(DropCrBeforeLf, GivesWhatReplacingCrLfWithLfGives) {
  for (std::string text : {"", "\r\n", "a\r\nb\r\n", "a\rb\n", "\r\r\n", "x\r\n\r\n\r\ny", "end\r", "\n\r\n\r",
                           "a\r\r\nb\r\r\r\nc"}) {
    // The expected text is taken before the call because DropCrBeforeLf rewrites the string it is
    // given.
    const std::string expected = ReplaceString(text, "\r\n", "\n");
    scan::DropCrBeforeLf(text);
    EXPECT_EQ(text, expected);
  }
}

// Kept lines are written back over the text they are read from, each with an LF after it. "last"
// has no LF after it, and take_rest is false, so it is never passed to the lambda and is dropped.
TEST(LinesInPlace, KeepsShortensAndDropsLinesInTheTextItself) {
  std::string text = "  one  \n\ntwo\n   \nthree four\nlast";
  scan::LinesInPlace out(text);
  scan::ForEachLine(out.Text(), false, [&](std::string_view line) {
    line = scan::TrimBlanks(line);
    // "three " is six bytes, so only "four" is kept of that line.
    if (line == "three four") line = line.substr(6);
    if (!line.empty()) out.Add(line);
  });
  // The text is checked only after Finish, which ends the rewriting of the text.
  out.Finish();
  EXPECT_EQ(text, "one\ntwo\nfour\n");
}

// Texts of every length up to a few 16-byte chunks, with the interesting byte at every place,
// so that each place of a chunk and each chunk border is met.
std::vector<std::string> TextsAround(const std::string& pieces) {
  // For sizes 0 to 50 and each position below the size, one text is made per piece, so 1275 texts
  // per piece.
  std::vector<std::string> texts;
  for (size_t size = 0; size <= 50; ++size)
    for (size_t at = 0; at < size; ++at)
      for (char piece : pieces) {
        std::string text(size, 'x');
        // Blanks every seven bytes from byte 3 on, so a text is not a single run of one byte.
        for (size_t i = 3; i < size; i += 7) text[i] = ' ';
        text[at] = piece;
        // A CR is also followed by an LF, so that pairs are met at every position and not only
        // lone CRs.
        if (at + 1 < size && piece == '\r') text[at + 1] = '\n';  // a pair too
        // A second copy 17 bytes on falls one position later in the next 16-byte chunk.
        if (at + 17 < size) text[at + 17] = piece;
        texts.push_back(text);
      }
  return texts;
}

TEST(DropCrBeforeLf, EveryPlaceOfAChunk) {
  for (std::string text : TextsAround("\r\n")) {
    const std::string expected = ReplaceString(text, "\r\n", "\n");
    scan::DropCrBeforeLf(text);
    // ASSERT stops at the first failing text, so one fault does not flood the output.
    ASSERT_EQ(text, expected);
  }
}

TEST(CopyDroppingCrBeforeLf, GivesWhatReplacingCrLfWithLfGives) {
  std::vector<std::string> texts = TextsAround("\r\n");
  for (const char* text : {"", "\r\n", "\r\r\n", "x\r\n\r\n\r\ny", "end\r", "\n\r\n\r", "a\r\r\nb\r\r\r\nc"})
    texts.emplace_back(text);
  std::string lines;  // CR LF lines of every length around a block's
  // The CR LF lines grow by one byte each, from 0 to 40, so the pairs fall at many offsets of a
  // block.
  for (size_t size = 0; size <= 40; ++size) lines += std::string(size, 'y') + "\r\n";
  texts.push_back(lines);
  for (const std::string& text : texts) {
    // The result is never longer than the text; the buffer still gives the call 16 bytes of room
    // beyond the text's size.
    std::vector<char> copy(text.size() + 16);
    const size_t size = scan::CopyDroppingCrBeforeLf(copy.data(), text);
    ASSERT_EQ(std::string(copy.data(), size), ReplaceString(text, "\r\n", "\n")) << text;
  }
}

// The lines expected are those that an LF ends, plus, with take_rest, a non-empty tail: "a\nb"
// gives "a", and also "b" with take_rest; "a\n" gives only "a" either way.
TEST(ForEachLine, GivesTheLinesThatAnLfEnds) {
  for (const std::string& text : TextsAround("\n")) {
    for (bool take_rest : {false, true}) {
      std::vector<std::string> expected;
      size_t start = 0;
      for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
        expected.push_back(text.substr(start, lf - start));
        start = lf + 1;
      }
      if (take_rest && start < text.size()) expected.push_back(text.substr(start));
      std::vector<std::string> lines;
      scan::ForEachLine(text, take_rest, [&](std::string_view line) { lines.emplace_back(line); });
      ASSERT_EQ(lines, expected) << text;
    }
  }
}

// Each line that an LF ends goes to visit when it is marked and into a stretch for plain
// otherwise, with the marked byte at every place of a chunk; plain's stretches are whole lines,
// none empty, and no rest after the last LF is given.
TEST(ForEachMarkedLine, MarkedLinesAlone) {
  const scan::LineMarks all_marks[] = {
      {{'t', 'm', 'e'}, true, true, true, false},
      {{'p'}, true, false, false, false},
      {{'d', 'e'}, false, false, true, false},
      {{}, false, true, false, false},
      {{}, false, false, false, true},
  };
  for (const scan::LineMarks& marks : all_marks)
    for (const std::string& text : TextsAround("\n \tTmEpdx")) {
      // The same text with no final LF, with one, and with an LF before and two after, so that
      // empty lines are met too.
      for (const std::string& lined : {text, text + "\n", "\n" + text + "\n\n"}) {
        // A line is marked by every; a non-empty line also by its first byte or a trailing blank;
        // an empty line only by empty.
        auto marked = [&](std::string_view line) {
          return marks.every || (!line.empty() && (marks.MarksFirst(line[0]) ||
                                                   (marks.trailing_blank && line.back() == ' '))) ||
                 (line.empty() && marks.empty);
        };
        std::vector<std::string> expected;
        scan::ForEachLine(lined, false, [&](std::string_view line) {
          expected.push_back((marked(line) ? "visit " : "plain ") + std::string(line));
        });
        std::vector<std::string> got;
        scan::ForEachMarkedLine(
            lined, marks,
            [&](std::string_view lines) {
              // A plain stretch is followed in memory by an LF, which lies just past its size.
              ASSERT_EQ(lines.data()[lines.size()], '\n');
              // The stretch holds the LFs between its lines but not the last one, so one is added
              // before it is split back into lines.
              scan::ForEachLine(std::string(lines) + "\n", false,
                                [&](std::string_view line) { got.push_back("plain " + std::string(line)); });
            },
            [&](std::string_view line) { got.push_back("visit " + std::string(line)); });
        ASSERT_EQ(got, expected) << lined;
      }
    }
}

// visit may change the marks for the lines after its own.
TEST(ForEachMarkedLine, MarksChangedByVisit) {
  // "open" is marked by its 'o' and sets every, so b and c are visited; "close" clears every, so d
  // and e come as one plain stretch, "d\ne".
  const std::string text = "a\nopen\nb\nc\nclose\nd\ne\n";
  scan::LineMarks marks{{'o', 'c'}, false, false, false, false};
  std::vector<std::string> got;
  scan::ForEachMarkedLine(
      text, marks, [&](std::string_view lines) { got.push_back("plain " + std::string(lines)); },
      [&](std::string_view line) {
        got.push_back("visit " + std::string(line));
        if (line == "open") marks.every = true;
        if (line == "close") marks.every = false;
      });
  EXPECT_EQ(got, (std::vector<std::string>{"plain a", "visit open", "visit b", "visit c", "visit close",
                                           "plain d\ne"}));
}

TEST(LinesInPlace, WholeLinesAndPartsOfLinesMixed) {
  // Lines kept whole are moved as runs; a trimmed or dropped line ends a run.
  std::string text = "a\nbb\n  c\nddd\n\neee \nf\ng\n   \nlong line of more than sixteen bytes\nh";
  scan::LinesInPlace out(text);
  scan::ForEachLine(out.Text(), false, [&](std::string_view line) {
    line = scan::TrimBlanks(line);
    // Blank lines and "g" are dropped, and "  c" and "eee " are trimmed; each of these ends a run
    // of whole lines.
    if (!line.empty() && line != "g") out.Add(line);
  });
  out.Finish();
  EXPECT_EQ(text, "a\nbb\nc\nddd\neee\nf\nlong line of more than sixteen bytes\n");
}

// Compared with memmove for sizes 0 to 70 and shifts 0 to 20, where the source lies after the
// destination and the two may overlap.
TEST(MoveBytes, EveryShortSizeAndOverlap) {
  for (size_t size = 0; size <= 70; ++size)
    for (size_t shift = 0; shift <= 20; ++shift) {
      std::string text;
      // The letters repeat every 50 bytes, so with any shift from 1 to 20 a moved byte differs
      // from the one it replaces.
      for (size_t i = 0; i < 96; ++i) text += static_cast<char>('A' + i % 50);
      std::string expected = text;
      std::memmove(expected.data() + 2, expected.data() + 2 + shift, size);
      scan::MoveBytes(text.data() + 2, text.data() + 2 + shift, size);
      ASSERT_EQ(text, expected) << size << " " << shift;
    }
}

TEST(LinesAppended, RunsOfWholeLinesAndOtherTexts) {
  const std::string text = "one\ntwo\n  three  \nfour\nfive\n\nsix\nlast";
  std::string out = "old";
  scan::LinesAppended to(out, text, 4);
  scan::ForEachLine(text, true, [&](std::string_view line) {
    line = scan::TrimBlanks(line);
    // Add writes its text as it is, with no LF, so "<5>" runs into "six"; AddLine ends its line
    // with an LF. The expected output keeps nothing of "old".
    if (line == "five") to.Add("<5>");
    else if (!line.empty()) to.AddLine(line);
  });
  to.Finish();
  EXPECT_EQ(out, "one\ntwo\nthree\nfour\n<5>six\nlast\n");
}

// Every byte from 1 to 255 is tried as the first byte, and as the fourth byte after blanks and
// tabs.
TEST(KeyStartsWith, WhatTheLineWithoutBlanksLowerCasedBeginsWith) {
  for (const char* word : {"macro", "tvl_converter_end_comment", "x\xe9y"})
    for (int c = 1; c < 256; ++c)
      for (const std::string& line : {std::string(1, static_cast<char>(c)) + std::string(word).substr(1),
                                      " \t" + std::string(word).substr(0, 2) + " " +
                                          std::string(1, static_cast<char>(c)) + std::string(word).substr(3)}) {
        std::string plain;
        for (char k : line)
          if (k != ' ' && k != '\t') plain += k;
        // rfind with position 0 matches only at the start, so this checks that the lowered text
        // without blanks begins with the word.
        const bool expected = LCase(plain).rfind(word, 0) == 0;
        ASSERT_EQ(scan::KeyStartsWith(line, word), expected) << line;
      }
}

TEST(KeyStart, FirstLetterOfAKeyword) {
  EXPECT_EQ(scan::KeyStart("  \tMacro"), 'm');
  EXPECT_EQ(scan::KeyStart("macro"), 'm');
  EXPECT_NE(scan::KeyStart("-acro"), 'm');
  EXPECT_EQ(scan::KeyStart(" \t "), '\0');
  EXPECT_EQ(scan::KeyStart(""), '\0');
  // Only a letter and its capital give a letter.
  for (int c = 1; c < 256; ++c) {
    const char k = scan::KeyStart(std::string(1, static_cast<char>(c)));
    if (k >= 'a' && k <= 'z') {
      // A letter returned for a single byte is always that byte lower-cased.
      EXPECT_EQ(LowerChar(static_cast<char>(c)), k) << c;
    }
  }
}

}  // namespace
}  // namespace tavlen
