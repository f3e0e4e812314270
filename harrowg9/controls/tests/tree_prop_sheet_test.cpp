// The options sheet without a display: what selecting tree nodes, OK and Cancel do to the pages'
// holders, and the tree following pages that come and go while the sheet is open.
#include <gtest/gtest.h>

#include "platform/ui/message_box.h"
#include "sheet_test_support.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Writes the sheet's calls to a page into the shared journal as "<template id> <call>", so that a
// test can check their order across pages and views.
class JournalHolder : public COptionPage {
 public:
  JournalHolder(UINT templateId, const char* caption, Journal& journal)
      : COptionPage(templateId, caption, 0), journal_(journal) {}

  // The answer to OnKillActive; FALSE makes the page refuse to be left.
  BOOL leave = TRUE;

  void OnInitDialog() override { Note("init"); }
  BOOL OnOK() override { return Note("ok"), TRUE; }
  void OnReset() override { Note("reset"); }
  BOOL OnKillActive() override { return Note("killactive"), leave; }
  void SnapshotValues() override {}

 private:
  void Note(const char* what) { journal_.Add(std::to_string(TemplateId()) + " " + what); }
  Journal& journal_;
};

using Lines = std::vector<std::string>;

class TreeSheet : public ::testing::Test {
 protected:
  // Declared first because the holders keep a reference to it. The sheet comes last, so it is
  // destroyed before the holders it points to.
  Journal journal;
  JournalHolder general{30355, "Backup::General", journal};
  JournalHolder compression{10, "Backup::Compression", journal};
  JournalHolder login{30350, "Remote Backup::FTP Login", journal};
  CTreePropSheet sheet{48435};

  void SetUp() override {
    sheet.AddPage(&general);
    sheet.AddPage(&compression);
    sheet.AddPage(&login);
  }

  // The scripted windows are installed for this one call; the script acts as the user while
  // DoModal runs, and the sheet's result is returned.
  int Run(std::function<void(CTreePropSheet&)> script) {
    ScopedScriptedWindows<CTreePropSheet, ScriptedTreeSheetWindow> windows(journal, std::move(script));
    return sheet.DoModal();
  }

  // Returns the first node with this text, or kRoot when there is none, which the tests use as
  // "not in the tree".
  int NodeNamed(const std::string& text) const {
    for (int node = 0; node < sheet.Tree().NodeCount(); ++node)
      if (sheet.Tree().At(node).text == text) return node;
    return CaptionTree::kRoot;
  }
};

TEST_F(TreeSheet, WithoutAWindowTheSheetFailsAtOnceAndNoHolderHearsOfIt) {
  EXPECT_EQ(sheet.DoModal(), -1);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(TreeSheet, NodesMoveBetweenPagesUnlessThePageShownRefusesToBeLeft) {
  sheet.m_strEmptyPageText = "Choose a page below %s.";
  const int result = Run([&](CTreePropSheet& options) {
    // The holder notes "init"; the "load", "save", "show" and "message" lines come from the
    // scripted window and its views.
    EXPECT_EQ(journal.Take(), (Lines{"30355 init", "30355 load", "show 30355"}));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("General"));

    // A grouping node hides the page and shows the empty-page text.
    ASSERT_TRUE(options.SelectNode(NodeNamed("Remote Backup")));
    EXPECT_EQ(journal.Take(),
              (Lines{"30355 save", "30355 killactive", "show none", "message Choose a page below Remote Backup."}));
    EXPECT_EQ(options.GetActiveIndex(), -1);

    ASSERT_TRUE(options.SelectNode(NodeNamed("FTP Login")));
    // No page was shown before, so nothing is saved or asked to leave.
    EXPECT_EQ(journal.Take(), (Lines{"30350 init", "30350 load", "show 30350"}));

    login.leave = FALSE;
    EXPECT_FALSE(options.SelectNode(NodeNamed("General")));
    // The values are saved before the page is asked, and no "show" follows, since the refusal
    // leaves page and selection as they were.
    EXPECT_EQ(journal.Take(), (Lines{"30350 save", "30350 killactive"}));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("FTP Login"));
    EXPECT_EQ(options.GetActiveIndex(), 2);

    // OK leaves the page shown first: refused, the sheet stays.
    options.PressOk();
    EXPECT_EQ(journal.Take(), (Lines{"30350 save", "30350 killactive"}));
    login.leave = TRUE;
    options.PressOk();
    // Compression was never shown.
    EXPECT_EQ(journal.Take(), (Lines{"30350 save", "30350 killactive", "30355 ok", "30350 ok"}));
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(TreeSheet, CancelResetsThePagesShownOnly) {
  const int result = Run([&](CTreePropSheet& options) {
    // General was shown at the opening, so with this step two of the three pages exist and hear of
    // Cancel.
    options.SelectNode(NodeNamed("Compression"));
    journal.Take();
    options.PressCancel();
    // There is no "save" or "killactive": a page cannot hold up Cancel.
    EXPECT_EQ(journal.Take(), (Lines{"30355 reset", "10 reset"}));
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(TreeSheet, TheTreeFollowsPagesAddedAndRemovedWhileOpen) {
  JournalHolder log{30358, "Event Log", journal};
  Run([&](CTreePropSheet& options) {
    options.AddPage(&log);
    ASSERT_NE(NodeNamed("Event Log"), CaptionTree::kRoot);
    // Adding a page rebuilds the tree, but the selection returns to the page shown.
    EXPECT_EQ(options.SelectedNode(), NodeNamed("General"));
    ASSERT_TRUE(options.SetActivePage(&log));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("Event Log"));

    journal.Take();
    // The log page has index 3 of 4; after its removal the last index is 2, the FTP login. The
    // removed page is not asked whether it may be left.
    options.RemovePage(&log);
    EXPECT_EQ(NodeNamed("Event Log"), CaptionTree::kRoot);
    // The page before it takes its place, in the tree too.
    EXPECT_EQ(journal.Take(), (Lines{"30350 init", "30350 load", "show 30350"}));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("FTP Login"));
    options.PressCancel();
  });
}

}  // namespace
}  // namespace harrowg9
