/*
 * Checks command-line handling in both directions: a table of raw lines is split into arguments,
 * and a list of awkward arguments is joined into a line that must split back to the same list. A
 * round trip alone would accept whatever quoting the splitter undoes, so the exact text of some
 * built lines is compared as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/process/command_line.h"

namespace platform {
namespace {

using Arguments = std::vector<std::string>;

// Backslashes escape only in front of a quote: in a\\\"b the three backslashes and the quote give
// one backslash and a literal quote, while a\\b keeps both backslashes.
TEST(CommandLine, SplitsByTheWindowsRules) {
  const struct {
    const char* line;
    Arguments arguments;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"prog a b", {"prog", "a", "b"}},
      {"  prog \t a   b  ", {"prog", "a", "b"}},
      {R"("C:\Program Files\HG9\Harrowg9.exe" "C:\My Tasks\a.hgs" /S ann)",
       {R"(C:\Program Files\HG9\Harrowg9.exe)", R"(C:\My Tasks\a.hgs)", "/S", "ann"}},
      {R"(C:\HG9\hgmsche9.exe -s)", {R"(C:\HG9\hgmsche9.exe)", "-s"}},
      {R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},  // the program takes backslashes as they stand
      {R"(p a"b c"d)", {"p", "ab cd"}},
      {R"(p "")", {"p", ""}},
      {R"(p "a""b")", {"p", R"(a"b)"}},
      {R"(p \"a\")", {"p", R"("a")"}},
      {R"(p a\\\"b)", {"p", R"(a\"b)"}},
      {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
      {R"(p a\\b \\server\share\)", {"p", R"(a\\b)", R"(\\server\share\)"}},
      {R"(p "unended b)", {"p", "unended b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLineToArgv(c.line), c.arguments) << c.line;
}

TEST(CommandLine, BuildsWhatSplitsBackUnchanged) {
  const Arguments arguments{R"(C:\Program Files\HG9\Harrowg9.exe)",
                            "plain",
                            "two words",
                            "",
                            R"(quote"inside)",
                            R"(trailing\)",
                            R"(C:\a b\)",
                            R"(\\server\share\x)",
                            R"(a\\"b)",
                            "tab\there",
                            R"("/B")"};
  const std::string line = BuildCommandLine(arguments);
  EXPECT_EQ(CommandLineToArgv(line), arguments) << line;

  EXPECT_EQ(BuildCommandLine({R"(C:\Program Files\x.exe)", "/B", R"(C:\a b\x.hgs)"}),
            R"("C:\Program Files\x.exe" /B "C:\a b\x.hgs")");
  EXPECT_EQ(QuoteArgument("/Quit"), "/Quit");
  // The final backslash is doubled; a single one would turn the closing quote into a literal
  // quote.
  EXPECT_EQ(QuoteArgument(R"(C:\a b\)"), R"("C:\a b\\")");
  EXPECT_EQ(QuoteArgument(R"(say "hi")"), R"("say \"hi\"")");
  EXPECT_EQ(QuoteArgument(""), R"("")");
}

}  // namespace
}  // namespace platform
