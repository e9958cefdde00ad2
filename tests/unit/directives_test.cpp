#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "converter/directives.h"
#include "converter/run.h"

namespace tavlen {
namespace {

using Tok = std::pair<std::string, int>;  // text, kind

std::vector<Tok> TokensOf(const tavlen::Run& run) {
  std::vector<Tok> out;
  for (const Token* t = run.tokens.First(); t; t = t->next()) out.emplace_back(t->Text, t->Kind);
  return out;
}

TEST(UncommentRawBlocks, Lines) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      // the opening line counts as inside, the closing one as outside
      {"; a\n TVL_Converter_Begin_Raw \n ; alert(1);\n;x = 2;\n;\nTVL_Converter_End_Raw\n;y\n",
       "; a\nTVL_Converter_Begin_Raw\n alert(1);\nx = 2;\n\nTVL_Converter_End_Raw\n;y\n"},
      {"; // tvl_converter_begin_raw\n;;b\n", " // tvl_converter_begin_raw\n;b\n"},
      // a block never closed lasts to the end; the marker is found inside other words too
      {"TVL_Converter_Begin_Raw2\n;a\n\n;b\n", "TVL_Converter_Begin_Raw2\na\n\nb\n"},
      {"x = \"TVL_Converter_End_Raw TVL_Converter_Begin_Raw\"\n;a\n", "x = \"TVL_Converter_End_Raw TVL_Converter_Begin_Raw\"\na\n"},
      // lines trimmed of blanks; the rest after the last LF is not taken
      {"  a  \n\n  \nb", "a\n\n\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    EXPECT_EQ(UncommentRawBlocks(run, c.in), c.out) << c.in;
  }
}

// A mark is found wherever it lies in the text: at every place in the sixteen-character
// blocks the lines are read in, and at the text's end.
TEST(UncommentRawBlocks, MarkAnywhereInTheText) {
  for (size_t lead = 0; lead < 40; ++lead) {
    const std::string pad(lead, 'x');
    const std::string in = pad + "(TVL_CONVERTER_begin_RAW\n;a\n" + pad + "tvl_Converter_End_Raw\n;b\n";
    const std::string out = pad + "(TVL_CONVERTER_begin_RAW\na\n" + pad + "tvl_Converter_End_Raw\n;b\n";
    tavlen::Run run;
    EXPECT_EQ(UncommentRawBlocks(run, in), out) << lead;
    EXPECT_EQ(UncommentRawBlocks(run, pad + "TVL_Converter_Begin_Raw\n;c\n"), pad + "TVL_Converter_Begin_Raw\nc\n") << lead;
  }
}

TEST(MarkConverterComments, DirectivesBecomeComments) {
  struct Case {
    std::string in;
    std::vector<Tok> out;
  };
  const Case cases[] = {
      {"TVL_Converter_SetProfile \"Test\" ; keep\nx\n",
       {{"// TVL_Converter_SetProfile", 4}, {"", 0}, {"; keep", 4}, {"\n", 5}, {"x", 1}, {"\n", 5}}},
      {"tvl_converter_begin_raw x\r\nTVL_CONVERTER_END_RAW\r\n",
       {{"// TVL_Converter_Begin_Raw", 4}, {"", 0}, {"\n", 5}, {"// TVL_Converter_End_Raw", 4}, {"\n", 5}}},
      {"TVL_Converter_DoNotCopy : x = 1\ny\n",
       {{"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"\n", 5}, {"y", 1}, {"\n", 5}}},
      // whole tokens only: a longer name and a string stay
      {"TVL_Converter_Begin_Raw2 \"TVL_Converter_SetProfile\"\n",
       {{"TVL_Converter_Begin_Raw2", 1}, {"\"TVL_Converter_SetProfile\"", 3}, {"\n", 5}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    tavlen::Run run;
    MarkConverterComments(run, c.in);
    EXPECT_EQ(TokensOf(run), c.out) << c.in;
    EXPECT_EQ(run.tokens.Current(), run.tokens.Last());
  }
}

}  // namespace
}  // namespace tavlen
