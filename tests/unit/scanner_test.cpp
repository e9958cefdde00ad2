// The four scanners and the decisions they take from the tokens before: "#" constants,
// "*" pointers, "%" binary numbers against modulo, "p-" pseudo types, numbers and literals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "converter/tokenizer.h"

namespace tavlen {
namespace {

using Tok = std::pair<std::string, int>;  // text, kind
using Toks = std::vector<Tok>;

// Short aliases for the token kinds, so each expected token fits on a table line as {text, kind}.
constexpr int O = PBSC_Other, I = PBSC_Identifier, N = PBSC_Number, S = PBSC_String, C = PBSC_Comment,
              L = PBSC_NewLine;

// Each call makes a new tokenizer, so no token history carries over from one case to the next.
// GetKind is read after each NextToken and gives that token's kind.
Toks Lex(const std::string& text) {
  Toks out;
  auto t = NewTokenizer();
  t->SetText(text);
  while (t->HasMoreTokens()) {
    std::string s = t->NextToken();
    out.emplace_back(s, t->GetKind());
  }
  return out;
}

struct Case {
  std::string text;
  Toks tokens;
};

// The source text goes into the failure message, so a mismatch names its case.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(Lex(c.text), c.tokens) << "text: " << c.text;
}

// "#" joins the following name into one identifier, even across blanks and tabs as in "# \tX".
// After Enumeration, after a type suffix such as "a.s", or when a digit, another "#" or the end
// follows, the "#" stands alone as Other.
TEST(Scanner, ConstantPrefix) {
  ExpectAll({
      {"#X = $FF", {{"#X", I}, {"=", O}, {"$FF", N}}},
      {"Debug #X", {{"Debug", I}, {"#X", I}}},
      {"Enumeration #X", {{"Enumeration", I}, {"#", O}, {"X", I}}},
      {"# \tX", {{"# \tX", I}}},
      {"CompilerIf #A And #B", {{"CompilerIf", I}, {"#A", I}, {"And", I}, {"#B", I}}},
      {"Case #A, #B", {{"Case", I}, {"#A", I}, {",", O}, {"#B", I}}},
      {"f(#A)", {{"f", I}, {"(", O}, {"#A", I}, {")", O}}},
      {"a * #X", {{"a", I}, {"*", O}, {"#X", I}}},
      {"x = ##A", {{"x", I}, {"=", O}, {"#", O}, {"#A", I}}},
      {"x = # 1", {{"x", I}, {"=", O}, {"#", O}, {"1", N}}},  // a name must follow
      {"x = #", {{"x", I}, {"=", O}, {"#", O}}},
      {"IncludeFile #PATH", {{"IncludeFile", I}, {"#PATH", I}}},
      {"a.s #X", {{"a", I}, {".", O}, {"s", I}, {"#", O}, {"X", I}}},
      {"a\n#X", {{"a", I}, {"\n", L}, {"#X", I}}},
  });
}

// After an operand such as "a", "2" or the type "i" in "x.i", "*" is multiplication. After an
// operator, "@", a comma or a declaration keyword in any case, with or without a type, it joins
// the name as a pointer. "a ** b" shows the second star, which follows an operator, taking the
// blank with it.
TEST(Scanner, PointerPrefix) {
  ExpectAll({
      {"*p = 5", {{"*p", I}, {"=", O}, {"5", N}}},
      {"a * b", {{"a", I}, {"*", O}, {"b", I}}},
      {"a * *p", {{"a", I}, {"*", O}, {"*p", I}}},
      {"a ** b", {{"a", I}, {"*", O}, {"* b", I}}},
      {"Protected *p", {{"Protected", I}, {"*p", I}}},
      {"Protected.i *p", {{"Protected", I}, {".", O}, {"i", I}, {"*p", I}}},
      {"GLOBAL.s *a, *b", {{"GLOBAL", I}, {".", O}, {"s", I}, {"*a", I}, {",", O}, {"*b", I}}},
      {"x.i * y", {{"x", I}, {".", O}, {"i", I}, {"*", O}, {"y", I}}},
      {"x = @*p", {{"x", I}, {"=", O}, {"@", O}, {"*p", I}}},
      {"f(2 * 3)", {{"f", I}, {"(", O}, {"2", N}, {"*", O}, {"3", N}, {")", O}}},
      {"x = 2 *", {{"x", I}, {"=", O}, {"2", N}, {"*", O}}},
      // The line-end entry is part of the history: the declaration two entries back counts.
      {"Protected\nx * y", {{"Protected", I}, {"\n", L}, {"x", I}, {"* y", I}}},
  });
}

// "p-" is a pseudo type only right after ".", in either letter case, and keeps whatever name
// follows, even none. "p-b" without a dot is a subtraction.
TEST(Scanner, PseudoTypes) {
  ExpectAll({
      {"s.p-ascii", {{"s", I}, {".", O}, {"p-ascii", I}}},
      {"s.P-UTF8 = 1", {{"s", I}, {".", O}, {"P-UTF8", I}, {"=", O}, {"1", N}}},
      {"s.p-", {{"s", I}, {".", O}, {"p-", I}}},
      {"a-b", {{"a", I}, {"-", O}, {"b", I}}},
      {"p-b", {{"p", I}, {"-", O}, {"b", I}}},
  });
}

// "$" and "_" and digits belong to names, but every byte above ASCII stands as a single Other
// token and splits the name around it.
TEST(Scanner, NamesAndCharacterClasses) {
  ExpectAll({
      {"a$ = a$b", {{"a$", I}, {"=", O}, {"a$b", I}}},
      {"_x1.i", {{"_x1", I}, {".", O}, {"i", I}}},
      {"a\xE9\x62", {{"a", I}, {"\xE9", O}, {"b", I}}},
      {"\xC4rger", {{"\xC4", O}, {"rger", I}}},
  });
}

// "%" after an operand or a closing bracket is modulo. After an operator or a keyword that an
// expression follows, it starts a binary number, taking blanks and even non-binary digits as in
// "%1019". Exponents take signs, and "$" hex runs stop at the first non-hex letter.
TEST(Scanner, Numbers) {
  ExpectAll({
      {"a = b % 2", {{"a", I}, {"=", O}, {"b", I}, {"%", O}, {"2", N}}},
      {"a(1) % 2", {{"a", I}, {"(", O}, {"1", N}, {")", O}, {"%", O}, {"2", N}}},
      {"a[1] %2", {{"a", I}, {"[", O}, {"1", N}, {"]", O}, {"%", O}, {"2", N}}},
      {"x = 1 %2", {{"x", I}, {"=", O}, {"1", N}, {"%", O}, {"2", N}}},
      {"x = %1010", {{"x", I}, {"=", O}, {"%1010", N}}},
      // after a keyword that an expression follows "%" begins a binary number, in any letter case
      {"Debug %1010", {{"Debug", I}, {"%1010", N}}},
      {"ProcedureReturn %11", {{"ProcedureReturn", I}, {"%11", N}}},
      {"CASE %10", {{"CASE", I}, {"%10", N}}},
      {"For i = 1 To %11", {{"For", I}, {"i", I}, {"=", O}, {"1", N}, {"To", I}, {"%11", N}}},
      {"If a And %10", {{"If", I}, {"a", I}, {"And", I}, {"%10", N}}},
      {"Debugx %10", {{"Debugx", I}, {"%", O}, {"10", N}}},
      {"%1019", {{"%1019", N}}},
      {"x = % 1", {{"x", I}, {"=", O}, {"% 1", N}}},
      {"x = % a", {{"x", I}, {"=", O}, {"%", O}, {"a", I}}},
      {"x = %", {{"x", I}, {"=", O}, {"%", N}}},
      {"a = 1.5e-3 + 2E+5", {{"a", I}, {"=", O}, {"1.5e-3", N}, {"+", O}, {"2E+5", N}}},
      {"x = 1e", {{"x", I}, {"=", O}, {"1e", N}}},
      {"1ee", {{"1e", N}, {"e", I}}},
      {"1e+-5", {{"1e+-5", N}}},
      {"1-2", {{"1", N}, {"-", O}, {"2", N}}},
      {"1.2.3", {{"1.2.3", N}}},
      {".5", {{".", O}, {"5", N}}},
      {"3.e2x", {{"3.e2", N}, {"x", I}}},
      {"x = $1G", {{"x", I}, {"=", O}, {"$1", N}, {"G", I}}},
      {"x = $G", {{"x", I}, {"=", O}, {"$", O}, {"G", I}}},
      {"x = $", {{"x", I}, {"=", O}, {"$", N}}},
      {"x = $ ff 1", {{"x", I}, {"=", O}, {"$ ff", N}, {"1", N}}},
      {"$a", {{"$a", N}}},
      {"-5", {{"-", O}, {"5", N}}},
  });
}

// Single quotes give a Number kind token, while double quotes give a String. A double-quoted
// string with no closing quote runs to the end of the line and takes the ";" with it, so no
// comment is split off.
TEST(Scanner, QuotedLiterals) {
  ExpectAll({
      {"x = 'A'", {{"x", I}, {"=", O}, {"'A'", N}}},
      {"'AB", {{"'AB", S}}},
      {"x = '' + 'a\"b'", {{"x", I}, {"=", O}, {"''", N}, {"+", O}, {"'a\"b'", N}}},
      {"\"it's\"", {{"\"it's\"", S}}},
      {"s = \"a;b\" ; c", {{"s", I}, {"=", O}, {"\"a;b\"", S}, {"; c", C}}},
      {"s = \"open ; x", {{"s", I}, {"=", O}, {"\"open ; x", S}}},
      {"\"a\"\"b\"", {{"\"a\"", S}, {"\"b\"", S}}},
  });
}

// Two-character operators are matched greedily from the left, so "<<<" becomes "<<" then "<". "=>"
// is not one of them and splits into "=" and ">".
TEST(Scanner, TwoCharacterOperators) {
  ExpectAll({
      {"a><b", {{"a", I}, {"><", O}, {"b", I}}},
      {"a<<b>>c", {{"a", I}, {"<<", O}, {"b", I}, {">>", O}, {"c", I}}},
      {"a<=b>=c", {{"a", I}, {"<=", O}, {"b", I}, {">=", O}, {"c", I}}},
      {"a=>b", {{"a", I}, {"=", O}, {">", O}, {"b", I}}},
      {"a<", {{"a", I}, {"<", O}}},
      {"a<<<b", {{"a", I}, {"<<", O}, {"<", O}, {"b", I}}},
  });
}

}  // namespace
}  // namespace tavlen
