// The exact and approximate engines against brute-force references over random texts, the block
// loop's edges, and the find text's terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lanvik32/documents/approximate_search.h"
#include "lanvik32/documents/exact_search.h"
#include "lanvik32/documents/search_blocks.h"
#include "lanvik32/documents/search_terms.h"

namespace lanvik32 {
namespace {

// The pointer looks into the string's own buffer, so the string must outlive its use and stay
// unchanged meanwhile.
const std::uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Only ASCII letters fold: 'A' (65) becomes 'a' (97), while bytes of 128 and above pass through
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// The cast keeps a negative char out of std::isalnum, where it would be undefined behaviour. The
// test against 128 holds the answer to ASCII whatever the locale counts as a letter.
bool WordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128; }

// First start of the term in the text by the rules of the word engine (every non-ASCII-alnum
// byte ends a word).
long ReferenceExact(const std::string& text, const std::string& term, bool matchCase, bool wholeWord) {
  // The bound is a sum because text.size() - term.size() would wrap for a term longer than the
  // text. As written, the loop then doesn't run and the result is -1.
  for (std::size_t start = 0; start + term.size() <= text.size(); ++start) {
    bool equal = true;
    for (std::size_t i = 0; equal && i < term.size(); ++i) {
      equal = matchCase ? text[start + i] == term[i] : Lower(text[start + i]) == Lower(term[i]);
    }
    if (!equal) continue;
    // The text's start and end count as word boundaries, so a neighbour is read only where there
    // is one.
    if (wholeWord && ((start > 0 && WordByte(text[start - 1])) ||
                      (start + term.size() < text.size() && WordByte(text[start + term.size()])))) {
      // A hit inside a word must not end the search: in "concat cat" the one at 3 follows an 'n'
      // and is passed over, and the one at 7 is returned.
      continue;
    }
    return static_cast<long>(start);
  }
  return -1;
}

// Whether some part of a line is within k edits of the term.
bool ReferenceApprox(const std::string& text, const std::string& term, std::size_t k, char lineEnd, bool matchCase) {
  // With <= the empty line after a final line end gets its turn too. It has no bytes to compare,
  // so it can't match, and lineStop + 1 then ends the loop.
  std::size_t lineStart = 0;
  while (lineStart <= text.size()) {
    std::size_t lineStop = text.find(lineEnd, lineStart);
    if (lineStop == std::string::npos) lineStop = text.size();
    const std::size_t m = term.size();
    std::vector<std::size_t> column(m + 1);
    // column[i] is the fewest edits that turn the term's first i letters into a piece of the line
    // ending at the current byte. Before the first byte that piece is empty, which costs i.
    for (std::size_t i = 0; i <= m; ++i) column[i] = i;
    for (std::size_t j = lineStart; j < lineStop; ++j) {
      // The column is updated in place, so diagonal saves the previous byte's value for i - 1
      // before it is overwritten.
      std::size_t diagonal = column[0];
      // Row 0 stays at zero so that a match may begin at any byte of the line; counting up here
      // would measure the line from its start instead.
      column[0] = 0;
      for (std::size_t i = 1; i <= m; ++i) {
        const char a = matchCase ? text[j] : Lower(text[j]);
        const char b = matchCase ? term[i - 1] : Lower(term[i - 1]);
        // The three ways are a match or replacement, an extra byte in the text (column[i] still
        // holds the previous byte's value) and a letter missing from the text (column[i - 1] is
        // already the new one).
        const std::size_t value = std::min({diagonal + (a == b ? 0 : 1), column[i] + 1, column[i - 1] + 1});
        diagonal = column[i];
        column[i] = value;
      }
      // The last row covers the whole term, so a value of at most k at any byte settles the
      // answer. "recieve" reaches 2 at the end of "receive": two replaced letters.
      if (column[m] <= k) return true;
    }
    lineStart = lineStop + 1;
  }
  return false;
}

std::string RandomText(std::mt19937& random, std::size_t length, const std::string& alphabet) {
  // The distribution includes its upper bound, hence the - 1; an empty alphabet would make it
  // wrap.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string text(length, ' ');
  for (char& c : text) c = alphabet[pick(random)];
  return text;
}

TEST(ExactEngines, AgreeWithBruteForceOverRandomTexts) {
  // The fixed seed gives the same rounds on each run, so a reported failure can be repeated.
  std::mt19937 random(7);
  // A small alphabet makes terms of one to four letters turn up often. It mixes both cases, a
  // digit, bytes that end words and one byte above 127.
  const std::string alphabet = "abAB c,\n1\xE9";
  for (int round = 0; round < 3000; ++round) {
    // Now and then a long text, where the byte engine changes its way of skipping part way.
    const std::string text = RandomText(random, 1 + random() % (round % 10 == 0 ? 5000 : 80), alphabet);
    const std::string term = RandomText(random, 1 + random() % 4, "abAB1");
    const bool matchCase = random() % 2 == 0;
    const bool wholeWord = random() % 2 == 0;
    // The tables take a term already in lower case when case is ignored; the reference gets the
    // original term and folds both sides itself.
    const std::string searched = matchCase ? term : LowerCaseFindText(term);
    const ExactTables tables = BuildHorspoolTables(searched, matchCase, wholeWord);
    ASSERT_EQ(SearchHorspool(tables, text), ReferenceExact(text, term, matchCase, wholeWord))
        << "text '" << text << "' term '" << term << "' case " << matchCase << " word " << wholeWord;
  }
}

TEST(ExactEngines, WordRulesOfBothEngines) {
  struct Case {
    const char* text;
    const char* term;
    bool wordEngineFinds;
    bool blockEngineFinds;
  };
  const Case cases[] = {
      {"concatenate", "cat", false, false},
      {"cat, dog", "cat", true, true},
      {"the cat", "cat", true, true},
      {"cat", "cat", true, true},
      // Bytes of 128 and above end words for the edit engine only.
      {"caf\xC3\xA9 cat\xC3\xA9", "cat", true, false},
      {"\xC3\xA9" "cat", "cat", true, false},
      {"new-york", "new york", false, true},              // the block engine's boundaries all match each other
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    // A hit at offset 0 counts, as for the text "cat", so success is >= 0 and not a test for
    // non-zero.
    EXPECT_EQ(SearchHorspool(BuildHorspoolTables(c.term, false, true), text) >= 0, c.wordEngineFinds) << c.text;
    const ExactTables block = BuildSearchSkipTable(c.term, false, true);
    EXPECT_EQ(SearchExact(block, Bytes(text), text.size(), 0, true) >= 0, c.blockEngineFinds) << c.text;
  }
}

TEST(ApproximateEngine, AgreesWithBruteForceForZeroToThreeErrors) {
  std::mt19937 random(11);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t k = random() % 4;
    // The term is longer than k by one to eight letters; with k letters or fewer, any line could
    // match by edits alone.
    const std::size_t m = k + 1 + random() % 8;
    const std::string text = RandomText(random, 1 + random() % 120, "abcdA\n");
    std::string term = RandomText(random, m, "abcd");
    // Half the terms are planted in the text with a few random edits, so matches are common.
    std::string planted = text;
    // The text must be longer than the term, or the modulus below would be zero or wrap.
    if (round % 2 == 0 && text.size() > m) {
      std::string copy = term;
      // The limit is drawn anew on each pass and is at most k + 1, so some copies end up one edit
      // too far. The 'x' occurs in no text, which makes it a sure mismatch.
      for (std::size_t e = 0; e < random() % (k + 2); ++e) copy[random() % copy.size()] = "abcdx"[random() % 5];
      // The copy has the length of what it replaces, so the text keeps its size. It may cover a
      // line end and so join two lines.
      planted.replace(random() % (text.size() - m), copy.size(), copy);
    }
    const bool matchCase = round % 3 == 0;
    const ApproxTables tables = BuildApproxTables(term, k, matchCase);
    // Only found or not found is compared, since the reference gives no position.
    const bool found = SearchBlockApprox(tables, Bytes(planted), planted.size(), '\n') >= 0;
    ASSERT_EQ(found, ReferenceApprox(planted, term, k, '\n', matchCase))
        << "text '" << planted << "' term '" << term << "' k " << k << " case " << matchCase;
  }
}

TEST(ApproximateEngine, SwappedLettersCostTwoErrorsAndLongTermsAreRefused) {
  const std::string text = "we receive letters";
  EXPECT_LT(SearchBlockApprox(BuildApproxTables("recieve", 1, false), Bytes(text), text.size(), '\n'), 0);
  // Offset 3 is the 'r' of "receive", after "we ".
  EXPECT_EQ(SearchBlockApprox(BuildApproxTables("recieve", 2, false), Bytes(text), text.size(), '\n'), 3);
  EXPECT_TRUE(ApproximateSearchPossible(32, 4));
  // One letter more than 32 is refused even with a single error. Below, three errors in three
  // letters are refused too, as they could replace the whole term.
  EXPECT_FALSE(ApproximateSearchPossible(33, 1));
  EXPECT_FALSE(ApproximateSearchPossible(3, 3));
}

// A source handing out the text in pieces of the given size.
SearchSource PiecesOf(const std::string& text, std::size_t piece) {
  // The count lives behind a shared pointer because the lambda can't change its own captures, and
  // copies of the source must go on from the same place. The source is used up after one search,
  // so each search gets a new one.
  auto taken = std::make_shared<std::size_t>(0);
  return [text, piece, taken](std::uint8_t* into, std::size_t capacity) {
    // Once all is taken the count is 0, which tells the reader that the text has ended.
    const std::size_t count = std::min({capacity, piece, text.size() - *taken});
    std::copy_n(text.data() + *taken, count, into);
    *taken += count;
    return count;
  };
}

TEST(BlockLoop, FindsMatchesAcrossBlockEdgesAndInLongLines) {
  // Sources hand out 8192 bytes at a time: every piece edge is a block edge.
  constexpr std::size_t kPiece = 8192;
  const std::string term = "needle";
  // The first edge is at 8192: the term is split three and three, ends just before the edge, or
  // starts right on it. In the last case only its 'n' lies before the third edge.
  for (const std::size_t at : {kPiece - 3, kPiece - 6, kPiece, 3 * kPiece - 1}) {
    // One line of 30000 bytes: longer than any carried tail.
    std::string text(30000, 'x');
    // The spaces make the term a whole word among the x's; the replaced stretch is as long as the
    // new one, so the line stays at 30000 bytes.
    text.replace(at - 1, term.size() + 2, " " + term + " ");
    for (const bool wholeWord : {false, true}) {
      const ExactTables exact = BuildSearchSkipTable(term, false, wholeWord);
      BlockSearch search;
      search.exact = &exact;
      EXPECT_TRUE(SearchTextBlocks(search, PiecesOf(text, kPiece))) << at << " word " << wholeWord;
    }
    // "nedle" lacks one 'e' of "needle", which takes exactly the one error allowed.
    const ApproxTables approximate = BuildApproxTables("nedle", 1, false);
    BlockSearch search;
    search.approximate = &approximate;
    EXPECT_TRUE(SearchTextBlocks(search, PiecesOf(text, kPiece))) << at;
  }
  // A whole word ending exactly at the text's end, and one cut by the next block's letter.
  const ExactTables exact = BuildSearchSkipTable(term, false, true);
  BlockSearch search;
  search.exact = &exact;
  // 8186 spaces and six letters fill one piece exactly, so the word's end is known only once the
  // source has nothing more to give.
  EXPECT_TRUE(SearchTextBlocks(search, PiecesOf(std::string(kPiece - 6, ' ') + term, kPiece)));
  EXPECT_FALSE(SearchTextBlocks(search, PiecesOf(std::string(kPiece - 6, ' ') + term + "s", kPiece)));
}

TEST(BlockLoop, CodeFiltersDropFieldsTagsAndStylesAcrossBlocks) {
  struct Case {
    int type;
    std::string text;
    const char* term;
    bool found;
  };
  const Case cases[] = {
      {302, "in\x13 FIELD \x15stead", "instead", true},
      {302, "plain \x13hidden\x15", "hidden", false},
      {301, "a <+!>bold<-!> word", "abold word", false},
      {301, "a <+!>bold<-!> word", "a bold word", true},
      {301, "x\r\n@Body Text@Hello", "Hello", true},
      {301, "x\r\n@Body Text@Hello", "Body", false},
      {301, "1 << 2", "1 < 2", true},
  };
  for (const Case& c : cases) {
    const ExactTables exact = BuildSearchSkipTable(c.term, true, false);
    // Each case gets its own filter, because it carries its state from block to block and an
    // unfinished field or tag would run into the next case.
    SearchCodeFilter filter(c.type);
    BlockSearch search;
    search.exact = &exact;
    search.filter = &filter;
    // One byte at a time: every state crosses a block edge.
    EXPECT_EQ(SearchTextBlocks(search, PiecesOf(c.text, 1)), c.found) << c.text;
  }
}

TEST(BlockLoop, CancelStopsWithoutAMatch) {
  const ExactTables exact = BuildSearchSkipTable("x", true, false);
  // The flag is set before the search starts, and the text begins with the term, so only the flag
  // can explain the false result.
  const volatile int cancel = 1;
  BlockSearch search;
  search.exact = &exact;
  search.cancel = &cancel;
  EXPECT_FALSE(SearchTextBlocks(search, PiecesOf("xxx", 3)));
}

TEST(FindTerms, ConnectorsSplitAndLowerCase) {
  // The connectors include their quotes and spaces, so a bare "and" within the find text stays
  // part of a term.
  const std::string andWord = " \"and\" ", orWord = " \"or\" ";
  struct Case {
    std::string text;
    bool matchCase;
    FindExpression expression;
    std::vector<std::string> terms;
  };
  // With both connectors present the text splits at "and" alone, and the "or" stays in the first
  // term as plain text. The last row shows lowering beyond ASCII: C3 89 becomes C3 A9.
  const std::vector<Case> cases = {
      {"Cat", false, FindExpression::kSingle, {"cat"}},
      {"Cat", true, FindExpression::kSingle, {"Cat"}},
      {"cat \"and\" dog", false, FindExpression::kAnd, {"cat", "dog"}},
      {"cat \"or\" dog \"or\" eel", false, FindExpression::kOr, {"cat", "dog", "eel"}},
      {"a \"or\" b \"and\" c", false, FindExpression::kAnd, {"a \"or\" b", "c"}},
      {"\xC3\x89LAN", false, FindExpression::kSingle, {"\xC3\xA9lan"}},
  };
  for (const Case& c : cases) {
    const FindTerms terms = PrepareFindTerms(c.text, c.matchCase, andWord, orWord);
    EXPECT_EQ(terms.expression, c.expression) << c.text;
    EXPECT_EQ(terms.terms, c.terms) << c.text;
  }
}

}  // namespace
}  // namespace lanvik32
