// The run prompt's text: the template's bold marks, and a name that holds rich-text characters
// shown as it stands, whole, however long.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "hgmsche/core/prompt_text.h"

namespace hgmsche {
namespace {

TEST(PromptText, TheStartPromptNamesTheScriptInBoldAndKeepsItAsItStands) {
  const std::vector<PromptRun> runs = StartPromptText("Harrowgleamann{\\b x}\\b0 %s");
  EXPECT_EQ(runs, (std::vector<PromptRun>{
                      {"\"", false},
                      {"Harrowgleamann{\\b x}\\b0 %s", true},
                      {"\" is going to start in 30 seconds.  If you want to cancel it,  please press ", false},
                      {"Cancel", true},
                      {" button now.", false},
                  }));

  // Far past the old 5,000-byte limit, accented letters included: nothing is cut.
  const std::string longName = std::string(6000, 'n') + "\xc3\xa9t\xc3\xa9";
  EXPECT_NE(PlainPromptText(StartPromptText(longName)).find(longName + "\" is going to start"), std::string::npos);
}

TEST(PromptText, TheReminderGivesTheLastBackupsLongDate) {
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(PlainPromptText(ReminderPromptText("C:\\Tasks\\Daily.hgs", 1416700800)),
            "You have not backed up \"C:\\Tasks\\Daily.hgs\" since Sunday, November 23, 2014.  Do you want to backup now?");
}

}  // namespace
}  // namespace hgmsche
