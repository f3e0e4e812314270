// The wizard sheet's navigation without a display: which page operations run, in which order,
// for Back, Next, Finish, Cancel and Help, and pages that come and go while the wizard runs.
#include <gtest/gtest.h>

#include "controls/help_topic.h"
#include "controls/control_messages.h"
#include "platform/ui/message_box.h"
#include "sheet_test_support.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Runs a three-page wizard from a script of button presses and compares the order of page
// operations with the order expected. JournalPage writes its template id and the operation's name
// for the calls the sheet makes, then answers with a public field that a test can change between
// presses. The scripted window and its views write their show and load lines to the same journal,
// so page calls and window calls form one sequence. Taking the lines empties the journal, so a
// check sees only what happened since the one before.
class JournalPage : public CMyPage {
 public:
  JournalPage(UINT templateId, Journal& journal) : CMyPage(templateId), journal_(journal) {}

  LRESULT next = 0;
  LRESULT back = 0;
  BOOL leave = TRUE;
  BOOL finish = TRUE;
  BOOL cancel = TRUE;
  BOOL activate = TRUE;

  // Noted before the base class runs, so anything the base call writes to the journal comes after
  // the init line.
  void OnInitDialog() override {
    Note("init");
    CMyPage::OnInitDialog();
  }
  // The comma operator notes the call first, then yields the field as the answer; the operations
  // below with an answer do the same.
  BOOL OnSetActive() override { return Note("setactive"), activate; }
  BOOL OnKillActive() override { return Note("killactive"), leave; }
  LRESULT OnWizardBack() override { return Note("back"), back; }
  LRESULT OnWizardNext() override { return Note("next"), next; }
  BOOL OnWizardFinish() override { return Note("finish"), finish; }
  BOOL OnQueryCancel() override { return Note("querycancel"), cancel; }
  void OnReset() override { Note("reset"); }

 private:
  void Note(const char* what) { journal_.Add(std::to_string(TemplateId()) + " " + what); }
  Journal& journal_;
};

using Lines = std::vector<std::string>;

class WizardSheet : public ::testing::Test {
 protected:
  // The journal comes first because the pages keep a reference to it. The sheet comes last, so it
  // is destroyed before the pages whose addresses it holds.
  Journal journal;
  JournalPage first{10, journal};
  JournalPage second{20, journal};
  JournalPage third{30, journal};
  CMySheet sheet{48315};

  void SetUp() override {
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
  }

  // The scripted window is installed only for this call. The script runs inside DoModal once the
  // start has succeeded, and the result is what EndDialog was given, -1 when the start fails, or 0
  // when nothing ended the run.
  int Run(std::function<void(CMySheet&)> script) {
    ScopedScriptedWindows<CMySheet, ScriptedWizardWindow> windows(journal, std::move(script));
    return sheet.DoModal();
  }
};

TEST_F(WizardSheet, WithoutAWindowTheRunFailsAtOnceAndNoPageHearsOfIt) {
  // Called directly and not through Run, so no scripted window is installed.
  EXPECT_EQ(sheet.DoModal(), -1);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(WizardSheet, NextChecksAndLeavesWhileBackOnlyMoves) {
  std::vector<UINT> helpAsked;
  const HelpTopicHandler previous = SetHelpTopicHandler([&](UINT id) { helpAsked.push_back(id); });
  const int result = Run([&](CMySheet& wizard) {
    EXPECT_EQ(journal.Take(), (Lines{"10 init", "10 load", "10 setactive", "show 10"}));

    wizard.PressNext();
    EXPECT_EQ(journal.Take(), (Lines{"10 next", "10 killactive", "20 init", "20 load", "20 setactive", "show 20"}));

    second.next = -1;  // refused: stays, and is not left
    wizard.PressNext();
    EXPECT_EQ(journal.Take(), (Lines{"20 next"}));
    second.next = 0;
    second.leave = FALSE;  // leaving refused
    wizard.PressNext();
    EXPECT_EQ(journal.Take(), (Lines{"20 next", "20 killactive"}));
    EXPECT_EQ(wizard.GetActivePage(), &second);
    second.leave = TRUE;

    wizard.PressNext();
    EXPECT_EQ(journal.Take(), (Lines{"20 next", "20 killactive", "30 init", "30 load", "30 setactive", "show 30"}));
    wizard.PressBack();
    // Going back gives page 30 no killactive, and page 20, already made, gets no second init or
    // load.
    EXPECT_EQ(journal.Take(), (Lines{"30 back", "20 setactive", "show 20"}));
    // A template id leads to that page.
    second.back = 30;
    wizard.PressBack();
    EXPECT_EQ(journal.Take(), (Lines{"20 back", "30 setactive", "show 30"}));

    wizard.PressHelp();
    wizard.PressFinish();
    // Help leaves no line here; it reaches the handler with the shown page's template id, 30.
    EXPECT_EQ(journal.Take(), (Lines{"30 finish"}));
  });
  SetHelpTopicHandler(previous);
  EXPECT_EQ(result, static_cast<int>(ID_WIZFINISH));
  EXPECT_EQ(helpAsked, (std::vector<UINT>{30}));
}

TEST_F(WizardSheet, FinishAndCancelMayBeRefusedAndCancelResetsThePagesShown) {
  const int result = Run([&](CMySheet& wizard) {
    wizard.PressNext();
    journal.Take();
    second.finish = FALSE;
    wizard.PressFinish();
    second.cancel = FALSE;
    wizard.PressCancel();
    EXPECT_EQ(journal.Take(), (Lines{"20 finish", "20 querycancel"}));
    second.cancel = TRUE;
    wizard.PressCancel();
    // The third page was never shown.
    EXPECT_EQ(journal.Take(), (Lines{"20 querycancel", "10 reset", "20 reset"}));
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(WizardSheet, AFirstPageThatRefusesToShowFailsTheRun) {
  // The start then answers false, so RunModal returns -1 before it reaches the script.
  first.activate = FALSE;
  EXPECT_EQ(Run([](CMySheet&) { ADD_FAILURE() << "the wizard ran"; }), -1);
}

TEST_F(WizardSheet, PagesComeAndGoWhileTheWizardRuns) {
  JournalPage added{40, journal};
  const int result = Run([&](CMySheet& wizard) {
    wizard.AddPage(&added);
    ASSERT_TRUE(wizard.SetActivePage(&added));
    EXPECT_EQ(journal.Take(), (Lines{"10 init", "10 load", "10 setactive", "show 10", "10 killactive", "40 init",
                                     "40 load", "40 setactive", "show 40"}));
    // The shown page goes: the one now at its place, or the one before it, is shown.
    wizard.RemovePage(&added);
    // Page 40 was last, at index 3. With nothing left at that place, page 30 at index 2 is shown,
    // and the removed page gets no killactive.
    EXPECT_EQ(journal.Take(), (Lines{"30 init", "30 load", "30 setactive", "show 30"}));
    EXPECT_EQ(added.GetSheet(), nullptr);
    // Removing a page before the shown one moves the shown page's index from 2 to 1, but the page
    // itself stays.
    wizard.RemovePage(&first);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    EXPECT_EQ(wizard.GetActivePage(), &third);
    wizard.PressFinish();
  });
  EXPECT_EQ(result, static_cast<int>(ID_WIZFINISH));
}

}  // namespace
}  // namespace harrowg9
