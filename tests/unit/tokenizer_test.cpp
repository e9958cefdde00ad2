// The tokenizer: line reading, NewLine tokens, line numbers, the start of a text, the end,
// and the file loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "converter/tokenizer.h"

namespace tavlen {
namespace {

using Tok = std::tuple<std::string, int, int>;  // text, kind, line
using Toks = std::vector<Tok>;

constexpr int O = PBSC_Other, I = PBSC_Identifier, N = PBSC_Number, S = PBSC_String, C = PBSC_Comment,
              L = PBSC_NewLine;

// Every token the tokenizer gives, asked in the refill's order: text, kind, line.
Toks Drain(Tokenizer& t) {
  Toks out;
  while (t.HasMoreTokens()) {
    std::string text = t.NextToken();
    int kind = t.GetKind();
    int line = t.GetLineNumber();
    out.emplace_back(text, kind, line);
  }
  return out;
}

Toks Lex(const std::string& text) {
  auto t = NewTokenizer();
  t->SetText(text);
  return Drain(*t);
}

struct Case {
  std::string text;
  Toks tokens;
};

TEST(Tokenizer, LinesNewLinesAndLineNumbers) {
  const Case cases[] = {
      {"", {}},
      {"a\nb", {{"a", I, 1}, {"\n", L, 1}, {"b", I, 2}}},
      {"a\nb\n", {{"a", I, 1}, {"\n", L, 1}, {"b", I, 2}, {"\n", L, 2}}},
      {"\n\na", {{"\n", L, 1}, {"\n", L, 2}, {"a", I, 3}}},
      {"a\n\nb", {{"a", I, 1}, {"\n", L, 1}, {"\n", L, 2}, {"b", I, 3}}},
      {"\n", {{"\n", L, 1}, {"\n", L, 2}}},
      {" \t ", {{"\n", L, 1}}},
      {" \n\t\n", {{"\n", L, 1}, {"\n", L, 2}, {"\n", L, 3}}},
      {"  a  \n\t b", {{"a", I, 1}, {"\n", L, 1}, {"b", I, 2}}},
      {"a b\nc d", {{"a", I, 1}, {"b", I, 1}, {"\n", L, 1}, {"c", I, 2}, {"d", I, 2}}},
      {"\n a\n\n", {{"\n", L, 1}, {"a", I, 2}, {"\n", L, 2}, {"\n", L, 3}}},
      {"x = 5 ; note", {{"x", I, 1}, {"=", O, 1}, {"5", N, 1}, {"; note", C, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lex(c.text), c.tokens) << "text: " << c.text;
}

TEST(Tokenizer, BlanksAndTabsStayOnlyInsideTokens) {
  EXPECT_EQ(Lex("s = \"a\tb\"\t;\tc d "), (Toks{{"s", I, 1}, {"=", O, 1}, {"\"a\tb\"", S, 1}, {";\tc d", C, 1}}));
  EXPECT_EQ(Lex("a<>b"), (Toks{{"a", I, 1}, {"<>", O, 1}, {"b", I, 1}}));
  EXPECT_EQ(Lex("a=<b"), (Toks{{"a", I, 1}, {"=", O, 1}, {"<", O, 1}, {"b", I, 1}}));
  // A control character no scanner takes is a token of its own, a lone CR included.
  EXPECT_EQ(Lex("a\r\nb"), (Toks{{"a", I, 1}, {"\r", O, 1}, {"\n", L, 1}, {"b", I, 2}}));
}

// Names are split 16 bytes at a time where that many lie ahead in the text, and a character at
// a time near its end: a line gives the same tokens either way.
TEST(Tokenizer, NamesEndAlikeFarFromAndNearTheEndOfTheText) {
  const Case cases[] = {
      // Bytes around the letters' ranges and above 127 are tokens of their own.
      {"a@b[c`d{e/f:g", {{"a", I, 1}, {"@", O, 1}, {"b", I, 1}, {"[", O, 1}, {"c", I, 1}, {"`", O, 1}, {"d", I, 1},
                         {"{", O, 1}, {"e", I, 1}, {"/", O, 1}, {"f", I, 1}, {":", O, 1}, {"g", I, 1}}},
      {"n\xC1m\xE1o\x80", {{"n", I, 1}, {"\xC1", O, 1}, {"m", I, 1}, {"\xE1", O, 1}, {"o", I, 1}, {"\x80", O, 1}}},
      {"a$b$ _c$9 Z", {{"a$b$", I, 1}, {"_c$9", I, 1}, {"Z", I, 1}}},
      // Names as long as the bytes looked at at once, and longer.
      {"abcdefghijklmno abcdefghijklmnop abcdefghijklmnopq abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN",
       {{"abcdefghijklmno", I, 1}, {"abcdefghijklmnop", I, 1}, {"abcdefghijklmnopq", I, 1},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", I, 1}}},
      // A pseudotype after a dot is one name; "p-" elsewhere is a name and an operator.
      {"x.p-ascii y.P-utf8 z p-1 .p-",
       {{"x", I, 1}, {".", O, 1}, {"p-ascii", I, 1}, {"y", I, 1}, {".", O, 1}, {"P-utf8", I, 1}, {"z", I, 1},
        {"p", I, 1}, {"-", O, 1}, {"1", N, 1}, {".", O, 1}, {"p-", I, 1}}},
      // A declaration word up to three tokens before makes "*" begin a pointer.
      {"Define.i *r protectedX *q", {{"Define", I, 1}, {".", O, 1}, {"i", I, 1}, {"*r", I, 1}, {"protectedX", I, 1},
                                     {"*", O, 1}, {"q", I, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Lex(c.text), c.tokens) << "text: " << c.text;
    Toks far = c.tokens;
    far.emplace_back("\n", L, 1);
    far.emplace_back("x", I, 2);
    EXPECT_EQ(Lex(c.text + "\n                        x"), far) << "text: " << c.text;
  }
}

TEST(Tokenizer, EndOfTextAndRelease) {
  auto t = NewTokenizer();
  EXPECT_EQ(t->HasMoreTokens(), 0);  // a new tokenizer holds no text
  EXPECT_EQ(t->NextToken(), "");

  t->SetText("a b\nc");
  EXPECT_EQ(t->NextToken(), "a");
  EXPECT_EQ(t->Release(), 0);
  EXPECT_EQ(t->HasMoreTokens(), 0);  // even in the middle of the text
  EXPECT_EQ(t->NextToken(), "");
  EXPECT_EQ(t->GetKind(), PBSC_Identifier);
  EXPECT_EQ(t->GetLineNumber(), 1);

  // After the end NextToken changes nothing: kind and line still describe the last token.
  t->SetText("x\n");
  Drain(*t);
  EXPECT_EQ(t->NextToken(), "");
  EXPECT_EQ(t->GetKind(), PBSC_NewLine);
  EXPECT_EQ(t->GetLineNumber(), 1);

  // SetText starts the new text from its first line, with the start-of-text rule again.
  t->SetText("a\nb");
  EXPECT_EQ(t->NextToken(), "a");
  t->SetText("\nc");
  EXPECT_EQ(Drain(*t), (Toks{{"\n", L, 1}, {"c", I, 2}}));
}

TEST(Tokenizer, ACopyGoesOnWithItsOwnText) {
  auto original = NewTokenizer();
  original->SetText("alpha beta_with_a_long_name\ngamma");
  original->NextToken();
  Tokenizer copy = *original;
  original.reset();
  EXPECT_EQ(Drain(copy), (Toks{{"beta_with_a_long_name", I, 1}, {"\n", L, 1}, {"gamma", I, 2}}));
}

// The copy decides "*p" by the word before it, which it must read from a text of its own.
TEST(Tokenizer, ACopyReadsItsOwnHistory) {
  auto original = NewTokenizer();
  original->SetText("Global *p\n");
  original->NextToken();
  Tokenizer copy = *original;
  original.reset();
  EXPECT_EQ(Drain(copy), (Toks{{"*p", I, 1}, {"\n", L, 1}}));
}

TEST(Tokenizer, GotoLineRestartsWithinTheText) {
  auto t = NewTokenizer();
  t->SetText("a\nb\n\nc");
  t->NextToken();
  t->GotoLine(2);
  EXPECT_EQ(Drain(*t), (Toks{{"b", I, 2}, {"\n", L, 2}, {"\n", L, 3}, {"c", I, 4}}));

  t->GotoLine(4);
  EXPECT_EQ(Drain(*t), (Toks{{"c", I, 4}}));
  t->GotoLine(5);
  EXPECT_EQ(t->HasMoreTokens(), 0);

  // Lines below 1 read as empty lines before line 1.
  t->GotoLine(0);
  EXPECT_EQ(Drain(*t), (Toks{{"\n", L, 0}, {"a", I, 1}, {"\n", L, 1}, {"b", I, 2}, {"\n", L, 2}, {"\n", L, 3},
                             {"c", I, 4}}));
}

class TokenizerFile : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  Toks Load(const std::string& bytes) {
    auto t = NewTokenizer();
    EXPECT_EQ(t->LoadFile(Write("f.pb", bytes)), 1);
    return Drain(*t);
  }
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tavlen_tokenizer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(TokenizerFile, LinesAreCountedNotLineFeeds) {
  const Toks ab{{"a", I, 1}, {"\n", L, 1}, {"b", I, 2}};
  EXPECT_EQ(Load("a\nb"), ab);
  EXPECT_EQ(Load("a\nb\n"), ab);  // the last line end opens no further line
  EXPECT_EQ(Load("a\r\nb\r\n"), ab);
  EXPECT_EQ(Load("a\rb\r"), ab);
  EXPECT_EQ(Load("a\n\nb\n"), (Toks{{"a", I, 1}, {"\n", L, 1}, {"\n", L, 2}, {"b", I, 3}}));
  EXPECT_EQ(Load("\n"), (Toks{{"\n", L, 1}}));
  EXPECT_EQ(Load(""), Toks{});
}

TEST_F(TokenizerFile, ByteOrderMarks) {
  using namespace std::string_literals;
  EXPECT_EQ(Load("\xEF\xBB\xBF" "a\xC3\xA9\n"), (Toks{{"a", I, 1}, {"\xE9", O, 1}}));
  // UTF-16 little-endian: "é", a character above 255, and one outside the basic plane.
  EXPECT_EQ(Load("\xFF\xFE" "a\0\xE9\0\x01\x01\n\0\x3D\xD8\x00\xDE"s),
            (Toks{{"a", I, 1}, {"\xE9", O, 1}, {"?", O, 1}, {"\n", L, 1}, {"?", O, 2}}));

  auto t = NewTokenizer();
  t->SetText("x\ny");
  t->NextToken();
  for (const std::string& mark : {"\xFE\xFF\0a"s, "\xFF\xFE\0\0a\0\0\0"s, "\0\0\xFE\xFF\0\0\0a"s}) {
    EXPECT_EQ(t->LoadFile(Write("other.pb", mark)), 0);
    // The position is reset but the text stays.
    EXPECT_EQ(Drain(*t), (Toks{{"x", I, 1}, {"\n", L, 1}, {"y", I, 2}}));
  }
}

TEST_F(TokenizerFile, UnreadablePathChangesNothing) {
  auto t = NewTokenizer();
  t->SetText("x y");
  t->NextToken();
  EXPECT_EQ(t->LoadFile((dir_ / "missing.pb").string()), 0);
  EXPECT_EQ(t->LoadFile(dir_.string()), 0);  // a folder
  EXPECT_EQ(Drain(*t), (Toks{{"y", I, 1}}));
}

}  // namespace
}  // namespace tavlen
