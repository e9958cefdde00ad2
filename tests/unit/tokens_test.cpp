// The token list: refill, the cursor at both ends and with no token current, changes at the
// cursor, remembered tokens, and the look-around operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/tokens.h"
#include "converter/tokentext.h"

namespace tavlen {
namespace {

std::vector<std::string> Texts(const Tokens& t) {
  std::vector<std::string> out;
  for (Token* tok = t.First(); tok; tok = tok->next()) out.push_back(tok->Text);
  return out;
}

// Every token reached by a walk, and checks that the walk ends at the last token.
std::vector<std::string> Walk(Tokens& t) {
  std::vector<std::string> out;
  t.Reset();
  while (Token* tok = t.StepForward()) out.push_back(tok->Text);
  EXPECT_EQ(t.Current(), t.Last());
  return out;
}

using V = std::vector<std::string>;

TEST(Tokens, RefillFromNothing) {
  Tokens t;
  t.Refill("a b");
  t.Refill("");
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.Current(), nullptr);
  EXPECT_EQ(t.Index(), -1);
  EXPECT_EQ(t.First(), nullptr);
  EXPECT_EQ(t.StepForward(), nullptr);
  EXPECT_EQ(t.StepBack(), nullptr);
  EXPECT_TRUE(Walk(t).empty());
  EXPECT_EQ(t.Join(), "");
}

// A list longer than a block of the arena, with texts held in place, on the heap, and back
// in a heap block: every walk and the join read each one whole, in list order.
TEST(Tokens, RefillAndJoinAcrossBlocksAndTextStorage) {
  std::string text, joined;
  for (int i = 0; i < 70000; ++i) {
    const std::string name = "n" + std::to_string(i);
    text += name + " = 1 ; note " + std::to_string(i) + "\n";
    joined += name + " = 1 ; note " + std::to_string(i) + " \n ";
  }
  text += "last_name_beyond_twelve";  // the final tokens end right at the text's end
  joined += "last_name_beyond_twelve ";
  Tokens t;
  t.Refill(text);
  EXPECT_EQ(t.Size(), 70000u * 5 + 1);
  EXPECT_EQ(t.Join(), joined);
  EXPECT_EQ(t.Last()->Text, "last_name_beyond_twelve");
  EXPECT_EQ(t.Last()->Line, 70001);
  size_t steps = 0;
  for (Token* tok = t.Last(); tok; tok = tok->prev()) ++steps;
  EXPECT_EQ(steps, t.Size());

  t.Select(1);  // "=" of line 1: to the heap, then short again in its heap block
  t.Current()->Text = "a text longer than twelve bytes";
  t.Current()->Text = "==";
  t.Add()->Text = "x";  // a token out of the arena's order
  t.Select(static_cast<long>(t.Size()) - 1);
  t.Current()->Text = "z";
  joined.replace(joined.find('='), 1, "== x");
  joined.replace(joined.size() - 24, 24, "z ");
  EXPECT_EQ(t.Join(), joined);
}

// A join whose output outgrows any size told from the token count: long texts from the
// refill, and a text made longer than the join's steps of room, first, inside and last.
TEST(Tokens, JoinOfLongTexts) {
  const std::string name(40, 'n');
  std::string text, joined;
  for (int i = 0; i < 20000; ++i) {
    text += name + std::to_string(i) + "\n";
    joined += name + std::to_string(i) + " \n ";
  }
  Tokens t;
  t.Refill(text);
  EXPECT_EQ(t.Join(), joined);
  const std::string huge(300000, 'h');
  for (long i : {0L, 20001L, static_cast<long>(t.Size()) - 1}) {
    t.Select(i);
    t.Current()->Text = huge;
    std::string each;
    for (const std::string& piece : Texts(t)) each += piece + " ";
    EXPECT_EQ(t.Join(), each);
  }
}

// A refill's long texts lie in storage that the list lends them: each is edited as its own,
// one moved or copied out of the list outlives the next refill, which reuses the storage,
// and a refill from a text that lies there reads it whole.
TEST(Tokens, LongTextsOfARefill) {
  Tokens t;
  t.Refill("moved_out_by_construction moved_out_by_assignment copied_out_of_the_list "
           "grown_past_its_room assigned_in_its_room erased_in_its_room\n");
  std::vector<Token*> at;
  for (Token* tok = t.First(); tok; tok = tok->next()) at.push_back(tok);
  ASSERT_EQ(at.size(), 7u);
  std::vector<TokenText> out;
  out.push_back(std::move(at[0]->Text));
  TokenText assigned("an earlier text on the heap");
  assigned = std::move(at[1]->Text);
  const TokenText copied(at[2]->Text);
  at[3]->Text += " and on to the heap";
  at[4]->Text = "a_shorter_long_text";
  at[4]->Text += "_x";
  at[5]->Text.erase(0, 7);
  at[0]->Text = "first";
  EXPECT_EQ(Texts(t), (V{"first", "", "copied_out_of_the_list", "grown_past_its_room and on to the heap",
                         "a_shorter_long_text_x", "in_its_room", "\n"}));
  const std::string x(67, 'X');
  t.Refill(x + " ; a comment longer than twelve bytes");
  EXPECT_EQ(out[0], "moved_out_by_construction");
  EXPECT_EQ(assigned, "moved_out_by_assignment");
  EXPECT_EQ(copied, "copied_out_of_the_list");
  EXPECT_EQ(t.Join(), x + " ; a comment longer than twelve bytes ");
  t.Refill(t.Last()->Text);
  EXPECT_EQ(Texts(t), (V{"; a comment longer than twelve bytes"}));
}

// Long texts assigned to the list's tokens after a refill take their room from the list as the
// refill's do: one moved or copied out, or assigned to a token outside the list, outlives the
// list's next refill and the list itself; a text that grows past its room moves on whole; a
// refill from such a text reads it whole; another list refilled later lends to its own tokens.
TEST(Tokens, LongTextsAssignedToTheListsTokens) {
  std::vector<TokenText> out;
  std::vector<Token> outside(2);
  {
    Tokens t;
    t.Refill("a b c d e f\n");
    std::vector<Token*> at;
    for (Token* tok = t.First(); tok; tok = tok->next()) at.push_back(tok);
    ASSERT_EQ(at.size(), 7u);
    at[0]->Text = std::string("if (") + "property" + " === undefined)";
    at[1]->Text = "a text assigned to be moved out";
    at[2]->Text = "a text assigned to be copied out";
    at[3]->Text = "grown by whole assignments";
    for (int i = 0; i < 40; ++i) at[3]->Text = at[3]->Text + " and more";
    at[4]->Text = "appended";
    at[4]->Text += " past the room of a short text";
    *at[5] = *at[0];
    outside[0] = *at[2];
    outside[1].Text = "assigned to a token outside the list";
    out.push_back(std::move(at[1]->Text));
    out.emplace_back(at[2]->Text);
    std::string grown = "grown by whole assignments";
    for (int i = 0; i < 40; ++i) grown += " and more";
    EXPECT_EQ(Texts(t), (V{"if (property === undefined)", "", "a text assigned to be copied out", grown,
                           "appended past the room of a short text", "if (property === undefined)", "\n"}));
    Tokens other;
    other.Refill("x y");
    other.First()->Text = "a long text of the other list";
    at[6]->Text = "assigned while the other list lends";
    t.Refill(std::string(300, 'Z') + " " + std::string(200, 'Y'));
    EXPECT_EQ(other.First()->Text, "a long text of the other list");
    t.First()->Text = "a long text in place of the first";
    t.Last()->Text = std::string(100, 'W');
    t.Refill(t.Last()->Text);
    EXPECT_EQ(Texts(t), (V{std::string(100, 'W')}));
  }
  EXPECT_EQ(out[0], "a text assigned to be moved out");
  EXPECT_EQ(out[1], "a text assigned to be copied out");
  EXPECT_EQ(outside[0].Text, "a text assigned to be copied out");
  EXPECT_EQ(outside[1].Text, "assigned to a token outside the list");
}

// Every way a token of the list comes to own a heap block: each block is given back once, by
// the next refill, a Clear or the list's end, whether the list still lends or not (a leak or a
// double free shows under the sanitizers); a refill from such a text reads it whole.
TEST(Tokens, HeapTextsOfTheListsTokensAreGivenBackOnce) {
  const std::string big(5000, 'B');
  const std::string huge(9000, 'H');
  struct Case {
    const char* name;
    void (*change)(Tokens& t, Tokens& other, const std::string& big);
  };
  const Case cases[] = {
      {"assigned", [](Tokens& t, Tokens&, const std::string& big) { t.First()->Text = big; }},
      {"a lent text grown by appends",
       [](Tokens& t, Tokens&, const std::string&) {
         Token* tok = t.First()->next();
         for (int i = 0; i < 300; ++i) tok->Text += "and more ";
       }},
      {"appended past a short text", [](Tokens& t, Tokens&, const std::string& big) { t.First()->Text += big; }},
      {"grown twice on the heap",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.First()->Text = big;
         t.First()->Text += big;
         t.First()->Text = t.First()->Text + big;
       }},
      {"copied from a text and a token outside",
       [](Tokens& t, Tokens&, const std::string& big) {
         const TokenText text(big);
         Token token;
         token.Text = big + "x";
         t.First()->Text = text;
         *t.First()->next() = token;
       }},
      {"moved from a heap text outside",
       [](Tokens& t, Tokens&, const std::string& big) {
         TokenText text(big);
         t.First()->Text = std::move(text);
       }},
      {"moved between tokens of the list",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.First()->Text = big;
         t.Last()->Text = std::move(t.First()->Text);
         t.First()->Text = big;
       }},
      {"swapped with lent and in place texts",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.First()->Text = big;
         t.Last()->Text = big;
         std::swap(t.First()->Text, t.First()->next()->Text);
         std::swap(t.Last()->Text, t.Last()->prev()->Text);
       }},
      {"moved out and assigned again",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.First()->Text = big;
         TokenText out(std::move(t.First()->Text));
         TokenText assigned;
         assigned = std::move(t.First()->next()->Text);
         EXPECT_EQ(out, big);
         t.First()->Text = big;
       }},
      {"new tokens",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.Select(1);
         t.Add()->Text = big;
         t.InsertBefore()->Text = big;
         t.Reset();
         t.Add()->Text = big;
       }},
      {"emptied, deleted and reused",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.First()->Text = big;
         t.Last()->Text = big;
         Tokens::Empty(*t.First());
         t.First()->Text = big + big;
         t.Select(static_cast<long>(t.Size()) - 1);
         t.Delete();
         t.Add()->Text = big;
       }},
      {"after another list is refilled",
       [](Tokens& t, Tokens& other, const std::string& big) {
         t.First()->Text = big;
         other.Refill("x \"a literal longer than a short string\"");
         t.Last()->Text = big;
         t.First()->next()->Text += big;
         other.First()->Text = big;
       }},
      {"added after a Clear",
       [](Tokens& t, Tokens&, const std::string& big) {
         t.Clear();
         t.Add()->Text = big;
         t.Add()->Text = "a text longer than twelve bytes";
         t.Add()->Text = big;
       }},
  };
  for (const Case& c : cases) {
    for (int end = 0; end < 3; ++end) {
      SCOPED_TRACE(std::string(c.name) + (end == 0 ? ", refilled" : end == 1 ? ", cleared" : ", released"));
      Tokens other;
      Tokens t;
      t.Refill("a \"a literal longer than a short string\" ; " + std::string(4200, 'c') + "\nz");
      c.change(t, other, big);
      if (end == 0) {
        const Token* longest = t.First();
        for (Token* tok = t.First(); tok; tok = tok->next()) {
          if (tok->Text.size() > longest->Text.size()) longest = tok;
        }
        const std::string text(longest->Text);
        t.Refill(longest->Text);
        Tokens fresh;
        fresh.Refill(text);
        EXPECT_EQ(t.Join(), fresh.Join());
        t.First()->Text = big;
      } else if (end == 1) {
        t.Clear();
        EXPECT_TRUE(t.IsEmpty());
        t.Refill("a b");
        t.First()->Text = big;
      } else {
        t.Release();
        t.Refill("a b");
        t.First()->Text = big;
        t.Release();
      }
    }
  }
  // A refill from a text that lies in a lent text, which the refill's own long texts overwrite
  // as they take the chunk's room from its start, or in a heap one, not at its start.
  Tokens t;
  t.Refill("a b");
  t.First()->Text = "long_identifier_1 long_identifier_2 long_identifier_3 long_identifier_4";
  t.Refill(t.First()->Text);
  EXPECT_EQ(Texts(t), (V{"long_identifier_1", "long_identifier_2", "long_identifier_3", "long_identifier_4"}));
  t.First()->Text = big + " tail_of_a_heap_text";
  t.Refill(std::string_view(t.First()->Text).substr(big.size() + 1));
  EXPECT_EQ(Texts(t), (V{"tail_of_a_heap_text"}));
  t.First()->Text = huge;
  t.Refill(std::string_view(t.First()->Text).substr(8000));
  EXPECT_EQ(Texts(t), (V{std::string(1000, 'H')}));
}

// Both lists hold the same tokens: texts, kinds and lines, in order.
void ExpectSameTokens(const Tokens& a, const Tokens& b) {
  ASSERT_EQ(a.Size(), b.Size());
  for (Token *x = a.First(), *y = b.First(); x; x = x->next(), y = y->next()) {
    EXPECT_EQ(x->Text, y->Text);
    EXPECT_EQ(x->Kind, y->Kind);
    EXPECT_EQ(x->Line, y->Line);
  }
}

TEST(Tokens, RefillKeepsTokenizerOrderKindsAndLines) {
  Tokens lf, crlf;
  lf.Refill("If a\n  b = 1 ; c\nEndIf\n");
  crlf.Refill("If a\r\n  b = 1 ; c\r\nEndIf\r\n");
  ExpectSameTokens(lf, crlf);
  EXPECT_EQ(Texts(lf), (V{"If", "a", "\n", "b", "=", "1", "; c", "\n", "EndIf", "\n"}));
  // A text given away is read alike, its CR LF made LF where it lies: of CR CR LF one CR
  // stays, and a lone CR stays as it is.
  for (const std::string text : {"If a\r\n  b = 1 ; c\r\nEndIf\r\n", "x\r\r\ny\r\n", "a\rb\n\r", "\r\n"}) {
    Tokens viewed, given;
    viewed.Refill(text);
    std::string copy = text;
    given.RefillGiven(std::move(copy));
    SCOPED_TRACE(text);
    ExpectSameTokens(viewed, given);
  }
  EXPECT_EQ(lf.Current(), lf.Last());
  EXPECT_EQ(lf.Last()->Kind, PBSC_NewLine);
  EXPECT_EQ(lf.Last()->Line, 3);
  lf.Select(6);
  EXPECT_EQ(lf.Current()->Kind, PBSC_Comment);
  EXPECT_EQ(lf.Current()->Line, 2);

  // The text may be a token of the list itself.
  lf.Refill("\"a literal longer than a short string\" x");
  lf.Refill(lf.First()->Text);
  EXPECT_EQ(Texts(lf), (V{"\"a literal longer than a short string\""}));
  // A short one, held in place in the arena that the refill writes, and a long one that is
  // neither the first token nor the last.
  lf.Refill("ab cd");
  lf.First()->Text = "x yy zzz";
  lf.Refill(lf.First()->Text);
  EXPECT_EQ(Texts(lf), (V{"x", "yy", "zzz"}));
  lf.Refill("a \"one long text\" \"and another long one\" b");
  lf.Refill(lf.First()->next()->next()->Text);
  EXPECT_EQ(Texts(lf), (V{"\"and another long one\""}));
}

TEST(Tokens, StepsAtBothEnds) {
  Tokens t;
  t.Refill("a b c");
  // At the last token a step forward reports none and the cursor stays.
  EXPECT_EQ(t.StepForward(), nullptr);
  EXPECT_EQ(t.Current()->Text, "c");
  EXPECT_EQ(t.NextToken(), nullptr);
  EXPECT_EQ(t.PreviousToken()->Text, "b");
  t.Select(0);
  EXPECT_EQ(t.StepBack(), nullptr);
  EXPECT_EQ(t.Current()->Text, "a");
  EXPECT_EQ(t.PreviousToken(), nullptr);
  EXPECT_EQ(t.StepForward()->Text, "b");
  EXPECT_EQ(t.StepBack()->Text, "a");
  // With no token current a step back reports none and none stays current.
  t.Reset();
  EXPECT_EQ(t.StepBack(), nullptr);
  EXPECT_EQ(t.Current(), nullptr);
  EXPECT_EQ(t.NextToken(), nullptr);
  EXPECT_EQ(t.StepForward()->Text, "a");
}

TEST(Tokens, IndexAndSelect) {
  Tokens t;
  t.Refill("a b c");
  EXPECT_EQ(t.Index(), 2);
  for (long i : {0L, 1L, 2L}) {
    t.Select(i);
    EXPECT_EQ(t.Index(), i);
  }
  for (long out_of_range : {-1L, 3L, 100L}) {
    t.Select(1);
    t.Select(out_of_range);
    EXPECT_EQ(t.Current(), nullptr);
    EXPECT_EQ(t.Index(), -1);
    EXPECT_EQ(t.StepForward()->Text, "a");
  }
}

TEST(Tokens, AddAndInsertBefore) {
  Tokens t;
  t.Refill("a b");
  Walk(t);
  Token* added = t.Add();  // after a complete walk: appended at the end
  EXPECT_EQ(added->Text, "");
  EXPECT_EQ(added->Kind, PBSC_Other);
  EXPECT_EQ(added->Line, 0);
  added->Text = "z";
  EXPECT_EQ(t.Last(), added);
  EXPECT_EQ(t.Current(), added);

  t.Reset();
  t.Add()->Text = "front";  // no token current: at the front
  EXPECT_EQ(t.First()->Text, "front");

  t.Select(2);  // "b"
  Token* inserted = t.InsertBefore();
  inserted->Text = "ins";
  EXPECT_EQ(t.Current(), inserted);
  EXPECT_EQ(inserted->Line, 0);
  EXPECT_EQ(t.StepForward()->Text, "b");  // the old current token is reached again

  t.Select(0);
  t.InsertBefore()->Text = "head";  // before the first token
  EXPECT_EQ(t.First()->Text, "head");
  t.Reset();
  t.InsertBefore()->Text = "new";  // no token current: at the front
  EXPECT_EQ(Texts(t), (V{"new", "head", "front", "a", "ins", "b", "z"}));
  EXPECT_EQ(t.Size(), 7u);
  EXPECT_EQ(Walk(t), Texts(t));
  // The links run both ways.
  V back;
  for (Token* tok = t.Last(); tok; tok = tok->prev()) back.insert(back.begin(), tok->Text);
  EXPECT_EQ(back, Texts(t));
}

TEST(Tokens, DeleteDuringAWalk) {
  Tokens t;
  t.Refill("a b c d");
  V reached;
  t.Reset();
  while (Token* tok = t.StepForward()) {
    reached.push_back(tok->Text);
    if (tok->Text == "a") {
      t.Delete();  // the first: no token current, the next step reaches the new first
      EXPECT_EQ(t.Current(), nullptr);
    } else if (tok->Text == "c") {
      t.Delete();  // another: its predecessor is current, the walk goes on after it
      EXPECT_EQ(t.Current()->Text, "b");
    }
  }
  EXPECT_EQ(reached, (V{"a", "b", "c", "d"}));
  EXPECT_EQ(Texts(t), (V{"b", "d"}));
  EXPECT_EQ(t.Size(), 2u);

  t.Reset();
  t.Delete();  // with no token current nothing happens
  EXPECT_EQ(t.Size(), 2u);
  t.Select(1);
  t.Delete();  // the last one
  EXPECT_EQ(t.Last()->Text, "b");
  EXPECT_EQ(t.Current()->Text, "b");
  t.Delete();  // the only one
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(t.First(), nullptr);
  EXPECT_EQ(t.Last(), nullptr);
  EXPECT_EQ(t.Current(), nullptr);
}

TEST(Tokens, DeleteKeepingTheNext) {
  Tokens t;
  t.Refill("a b c");
  t.Select(0);
  t.DeleteKeepNext();
  EXPECT_EQ(t.Current()->Text, "b");
  EXPECT_EQ(t.First()->Text, "b");
  t.Select(1);
  t.DeleteKeepNext();  // not the first: as Delete
  EXPECT_EQ(t.Current()->Text, "b");
  t.DeleteKeepNext();
  EXPECT_EQ(t.Current(), nullptr);
  EXPECT_TRUE(t.IsEmpty());
  t.DeleteKeepNext();  // nothing current: nothing happens
}

TEST(Tokens, RememberedTokensSurviveChangesElsewhere) {
  Tokens t;
  t.Refill("a b c");
  t.Select(1);
  Token* b = t.Remember();
  t.Select(0);
  constexpr int kMany = 150000;  // enough to need several blocks of storage
  for (int i = 0; i < kMany; ++i) t.Add()->Text = "x";
  t.Select(0);
  t.Delete();
  t.Select(static_cast<long>(t.Size()) - 1);
  t.InsertBefore();
  t.ReturnTo(b);
  EXPECT_EQ(t.Current(), b);
  EXPECT_EQ(b->Text, "b");
  EXPECT_EQ(t.Index(), kMany);
  EXPECT_EQ(t.NextToken()->Text, "");
  EXPECT_EQ(t.PreviousToken()->Text, "x");
  // The links hold across the blocks, both ways.
  size_t forward = 0, back = 0;
  for (const Token* tok = t.First(); tok; tok = tok->next()) ++forward;
  for (const Token* tok = t.Last(); tok; tok = tok->prev()) ++back;
  EXPECT_EQ(forward, t.Size());
  EXPECT_EQ(back, t.Size());
}

TEST(Tokens, ACopyOfATokenHasNoPlaceInTheList) {
  Tokens t;
  t.Refill("a b c");
  Token copy = *t.First()->next();
  EXPECT_EQ(copy.Text, "b");
  EXPECT_EQ(copy.Kind, PBSC_Identifier);
  EXPECT_EQ(copy.next(), nullptr);
  EXPECT_EQ(copy.prev(), nullptr);
  // Copying into a listed token changes what it holds, not where it stands.
  *t.Last() = *t.First();
  EXPECT_EQ(Texts(t), (V{"a", "b", "a"}));
  EXPECT_EQ(t.Last()->prev(), t.First()->next());
}

TEST(Tokens, EmptyAndClearText) {
  Tokens t;
  t.Refill("\"s\" x");
  Token* s = t.First();
  Tokens::ClearText(*s);
  EXPECT_EQ(s->Text, "");
  EXPECT_EQ(s->Kind, PBSC_String);
  Tokens::Empty(*t.Last());
  EXPECT_EQ(t.Last()->Text, "");
  EXPECT_EQ(t.Last()->Kind, PBSC_Other);
  EXPECT_EQ(t.Last()->Line, 1);
  EXPECT_EQ(t.Size(), 2u);
  EXPECT_EQ(t.Join(), "  ");  // emptied tokens stay, each written with its blank
}

TEST(Tokens, NextTokenIsAndPreviousTokenIs) {
  Tokens t;
  t.Refill("If x Else\xC9");
  t.Select(1);
  EXPECT_TRUE(t.NextTokenIs("Else"));
  EXPECT_FALSE(t.NextTokenIs("else"));  // exact case
  EXPECT_FALSE(t.NextTokenIs("Els"));
  EXPECT_TRUE(t.PreviousTokenIs("if"));  // any case
  EXPECT_TRUE(t.PreviousTokenIs("IF"));
  EXPECT_FALSE(t.PreviousTokenIs("i"));
  EXPECT_EQ(t.Current()->Text, "x");  // neither moves the cursor

  t.Select(3);
  EXPECT_TRUE(t.PreviousTokenIs("else"));
  EXPECT_EQ(t.Current()->Text, "\xC9");
  EXPECT_FALSE(t.NextTokenIs(""));  // at the last token
  EXPECT_FALSE(t.NextTokenIs("\xC9"));
  EXPECT_EQ(t.Current(), t.Last());

  t.Select(0);
  EXPECT_FALSE(t.PreviousTokenIs(""));  // at the first token
  EXPECT_EQ(t.Current(), t.First());

  // Lower-casing follows the code page: "\xC9" and "\xE9" are one letter in two cases.
  t.Refill("\xC9 a");
  EXPECT_TRUE(t.PreviousTokenIs("\xE9"));
}

TEST(Tokens, DropEmptyNextToken) {
  Tokens t;
  t.Refill("a b c\nd");
  t.Select(1);
  Tokens::Empty(*t.Current());
  t.Select(0);
  t.DropEmptyNextToken();
  EXPECT_EQ(t.Current()->Text, "a");
  EXPECT_EQ(t.StepForward()->Text, "c");
  EXPECT_EQ(Texts(t), (V{"a", "c", "\n", "d"}));

  t.DropEmptyNextToken();  // followed by a NewLine token: nothing
  t.Select(static_cast<long>(t.Size()) - 1);
  t.DropEmptyNextToken();  // at the last token: nothing
  EXPECT_EQ(Texts(t), (V{"a", "c", "\n", "d"}));
  EXPECT_EQ(t.Current()->Text, "d");

  // Called in a row it removes every emptied token that follows.
  t.Refill("f x y z");
  for (Token* tok = t.First()->next(); tok; tok = tok->next()) Tokens::Empty(*tok);
  t.Select(0);
  for (int i = 0; i < 5; ++i) t.DropEmptyNextToken();
  EXPECT_EQ(Texts(t), (V{"f"}));
  EXPECT_EQ(t.Current(), t.Last());
}

TEST(Tokens, RestOfTheLine) {
  Tokens t;
  t.Refill("If a = 1\nb c");
  auto texts = [](TokenRange r) {
    V out;
    for (Token* tok : r) out.push_back(tok->Text);
    return out;
  };
  t.Select(0);
  EXPECT_EQ(texts(t.RestOfLine()), (V{"a", "=", "1"}));
  EXPECT_EQ(t.Current(), t.First());  // reading the range moves no cursor
  t.Select(3);
  EXPECT_TRUE(t.RestOfLine().empty());  // the NewLine token follows directly
  t.Select(4);
  EXPECT_EQ(texts(t.RestOfLine()), (V{"b", "c"}));  // the next line, to the end of the list
  t.Select(5);
  EXPECT_EQ(texts(t.RestOfLine()), (V{"c"}));
  EXPECT_TRUE(Tokens::RestOfLine(t.Last()).empty());
  t.Reset();
  EXPECT_TRUE(t.RestOfLine().empty());
}

}  // namespace
}  // namespace tavlen
