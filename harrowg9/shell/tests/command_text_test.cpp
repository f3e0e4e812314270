// The grammar of command texts, as one table of texts and what each asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harrowg9/shell/command_text.h"

namespace harrowg9 {
namespace {

using Form = CommandTextForm;
using Paths = std::vector<std::string>;

struct Case {
  std::string text;
  Form form;
  bool shutdownWhenDone;
  bool batch;
  Paths scripts;
  std::string path;
};

}  // namespace

TEST(CommandTextTest, FormsOfTheGrammar) {
  const std::string longPath(520, 'x');
  const Case cases[] = {
      {"H9 /B \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\" \"C:\\T\\c.hgs\"", Form::Backup, false, false,
       {"C:\\T\\a.hgs", "C:\\T\\b.hgs", "C:\\T\\c.hgs"}, ""},
      {"H9 /b junk \"C:\\T\\a.hgs\" between \"C:\\T\\b.hgs\"", Form::Backup, false, false, {"C:\\T\\a.hgs", "C:\\T\\b.hgs"}, ""},
      {"H9 /B /D \"C:\\T\\a.hgs\"", Form::Backup, true, false, {"C:\\T\\a.hgs"}, ""},
      {"H9 /B", Form::Backup, false, true, {}, ""},
      {"H9 /B  ", Form::Backup, false, true, {}, ""},
      {"H9 /D \"C:\\T\\a.hgs\" \"C:\\T\\b.hgs\"", Form::Shutdown, true, false, {"C:\\T\\a.hgs"}, ""},
      {"H9 /d", Form::Shutdown, true, false, {}, ""},
      {"/Quit", Form::Quit, false, false, {}, ""},
      // The service-child user is cut away, whatever it holds.
      {"\"C:\\T\\a.hgs\" /S Bob /B", Form::Plain, false, false, {}, "C:\\T\\a.hgs"},
      {"\"C:\\T\\set.hgz\"", Form::Plain, false, false, {}, "C:\\T\\set.hgz"},
      {"C:\\T\\set.hgz", Form::Plain, false, false, {}, "C:\\T\\set.hgz"},
      // Refused without reading past the text: a quote left open, a path too long.
      {"H9 /B \"C:\\T\\a.hgs", Form::Rejected, false, false, {}, ""},
      {"H9 /D \"C:\\T\\a.hgs", Form::Rejected, false, false, {}, ""},
      {"H9 /B \"" + longPath + "\"", Form::Rejected, false, false, {}, ""},
      {"H9 /B \"" + longPath.substr(1) + "\"", Form::Backup, false, false, {longPath.substr(1)}, ""},
  };
  for (const Case& c : cases) {
    const CommandTextRequest request = ParseCommandText(c.text);
    EXPECT_EQ(request.form, c.form) << c.text;
    EXPECT_EQ(request.shutdownWhenDone, c.shutdownWhenDone) << c.text;
    EXPECT_EQ(request.batch, c.batch) << c.text;
    EXPECT_EQ(request.scripts, c.scripts) << c.text;
    EXPECT_EQ(request.path, c.path) << c.text;
  }
}

TEST(CommandTextTest, RecordIsReadByItsByteCount) {
  // No terminator within the count: the bytes after it are not part of the text.
  const char bytes[] = "\"C:\\T\\a.hgs\"XYZ";
  const CommandTextRequest counted = ParseCommandText(bytes, 12);
  EXPECT_EQ(counted.form, CommandTextForm::Plain);
  EXPECT_EQ(counted.path, "C:\\T\\a.hgs");
  // A terminator inside the count ends the text there.
  const char terminated[] = "/Quit\0/B \"x\"";
  EXPECT_EQ(ParseCommandText(terminated, sizeof terminated).form, CommandTextForm::Quit);
  EXPECT_EQ(ParseCommandText(nullptr, 0).form, CommandTextForm::ShowWindow);
}

}  // namespace harrowg9
