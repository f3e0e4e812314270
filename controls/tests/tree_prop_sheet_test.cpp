// The options sheet without a display: what selecting tree nodes, OK and Cancel do to the pages'
// holders, and the tree following pages that come and go while the sheet is open.
#include <gtest/gtest.h>

#include "platform/draw/image_lists.h"
#include "platform/ui/message_box.h"
#include "sheet_test_support.h"
#include "platform/draw/tests/test_icons.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Each call is noted under the page's template id in a journal shared with the scripted windows,
// so one list shows the order of holder calls and window changes together.
class JournalHolder : public TreeSheetPage {
 public:
  JournalHolder(UINT templateId, const char* caption, Journal& journal)
      : TreeSheetPage(templateId, caption), journal_(journal) {}

  // The answer given when the page is about to be left; scripts set it to FALSE to make the page
  // refuse.
  BOOL leave = TRUE;

  void OnInitDialog() override { Note("init"); }
  // The comma notes the call first and then yields the return value.
  BOOL OnOK() override { return Note("ok"), TRUE; }
  void OnReset() override { Note("reset"); }
  BOOL OnKillActive() override { return Note("killactive"), leave; }

 private:
  void Note(const char* what) { journal_.Add(std::to_string(TemplateId()) + " " + what); }
  Journal& journal_;
};

using Lines = std::vector<std::string>;

// Three pages in a fixed order, with indexes 0, 1 and 2. The part of a caption before "::" becomes
// a grouping node and the part after it the page's node. The holders refer to the journal and the
// sheet is given pointers to the holders, so the members are declared in that order and destroyed
// in the reverse one.
class TreeSheet : public ::testing::Test {
 protected:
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

  // The scripted windows live only for this call, and the script acts on the open sheet from
  // inside DoModal. Each script ends by pressing OK or Cancel, and the result tells which.
  int Run(std::function<void(CTreePropSheet&)> script) {
    ScopedScriptedWindows<CTreePropSheet, ScriptedTreeSheetWindow> windows(journal, std::move(script));
    return sheet.DoModal();
  }

  // Gives the first node with this text, or kRoot when there is none, which the tests use as "not
  // in the tree". Look a node up again after pages come or go instead of keeping its number.
  int NodeNamed(const std::string& text) const {
    for (int node = 0; node < sheet.Tree().NodeCount(); ++node)
      if (sheet.Tree().At(node).text == text) return node;
    return CaptionTree::kRoot;
  }
};

// Run is not used here, so no scripted window is in place and DoModal has nothing to open.
TEST_F(TreeSheet, WithoutAWindowTheSheetFailsAtOnceAndNoHolderHearsOfIt) {
  EXPECT_EQ(sheet.DoModal(), -1);
  EXPECT_TRUE(journal.lines.empty());
}

TEST_F(TreeSheet, NodesMoveBetweenPagesUnlessThePageShownRefusesToBeLeft) {
  // The %s is filled with the text of the selected grouping node.
  sheet.m_strEmptyPageText = "Choose a page below %s.";
  const int result = Run([&](CTreePropSheet& options) {
    // Only the first page is set up when the sheet opens; the others get their init and load when
    // they are first shown.
    EXPECT_EQ(journal.Take(), (Lines{"30355 init", "30355 load", "show 30355"}));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("General"));

    // A grouping node hides the page and shows the empty-page text.
    ASSERT_TRUE(options.SelectNode(NodeNamed("Remote Backup")));
    EXPECT_EQ(journal.Take(),
              (Lines{"30355 save", "30355 killactive", "show none", "message Choose a page below Remote Backup."}));
    EXPECT_EQ(options.GetActiveIndex(), -1);

    ASSERT_TRUE(options.SelectNode(NodeNamed("FTP Login")));
    EXPECT_EQ(journal.Take(), (Lines{"30350 init", "30350 load", "show 30350"}));

    // The refusal comes after the save, so the page's data has already been taken over when the
    // selection stays where it was. No show line follows, and both node and page index still name
    // the login page.
    login.leave = FALSE;
    EXPECT_FALSE(options.SelectNode(NodeNamed("General")));
    EXPECT_EQ(journal.Take(), (Lines{"30350 save", "30350 killactive"}));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("FTP Login"));
    EXPECT_EQ(options.GetActiveIndex(), 2);

    // OK leaves the page shown first: refused, the sheet stays.
    options.PressOk();
    EXPECT_EQ(journal.Take(), (Lines{"30350 save", "30350 killactive"}));
    login.leave = TRUE;
    // The holders hear ok only once the shown page has agreed to be left, which is why the refused
    // attempt above left no ok line.
    options.PressOk();
    // Compression was never shown.
    EXPECT_EQ(journal.Take(), (Lines{"30350 save", "30350 killactive", "30355 ok", "30350 ok"}));
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(TreeSheet, CancelResetsThePagesShownOnly) {
  const int result = Run([&](CTreePropSheet& options) {
    options.SelectNode(NodeNamed("Compression"));
    // Take also empties the journal, so the next check sees only what Cancel causes: resets, with
    // no save and no question whether the page may be left.
    journal.Take();
    options.PressCancel();
    EXPECT_EQ(journal.Take(), (Lines{"30355 reset", "10 reset"}));
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(TreeSheet, TheTreeFollowsPagesAddedAndRemovedWhileOpen) {
  // The sheet belongs to the fixture and outlives this holder, so the script has to remove the
  // page again before the test ends.
  JournalHolder log{30358, "Event Log", journal};
  Run([&](CTreePropSheet& options) {
    options.AddPage(&log);
    ASSERT_NE(NodeNamed("Event Log"), CaptionTree::kRoot);
    // Adding a page extends the tree but leaves the selection alone; activating the page by
    // pointer then moves the tree's selection along.
    EXPECT_EQ(options.SelectedNode(), NodeNamed("General"));
    ASSERT_TRUE(options.SetActivePage(&log));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("Event Log"));

    journal.Take();
    // The removed page was the last of four, so the login page at index 2 follows it. That page
    // had not been shown before, hence its init and load.
    options.RemovePage(&log);
    EXPECT_EQ(NodeNamed("Event Log"), CaptionTree::kRoot);
    // The page before it takes its place, in the tree too.
    EXPECT_EQ(journal.Take(), (Lines{"30350 init", "30350 load", "show 30350"}));
    EXPECT_EQ(options.SelectedNode(), NodeNamed("FTP Login"));
    options.PressCancel();
  });
}

TEST_F(TreeSheet, WithoutTheTreeTheStepsGoFromTabToTabAndWrapUnlessThePageRefuses) {
  sheet.m_bTreeMode = FALSE;
  Run([&](CTreePropSheet& options) {
    EXPECT_TRUE(options.Tree().Empty());
    EXPECT_FALSE(options.SelectNode(0));
    std::vector<int> shown;
    // Starting at page 0, three steps forward give 1, 2 and 0, and one step back wraps from 0 to
    // 2.
    for (int step = 0; step < 3; ++step) {
      options.StepToNextPage();
      shown.push_back(options.GetActiveIndex());
    }
    options.StepToPreviousPage();
    shown.push_back(options.GetActiveIndex());
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 2}));

    // The login page is now shown. The next step would wrap to page 0, but the refusal keeps the
    // index at 2.
    login.leave = FALSE;
    options.StepToNextPage();
    EXPECT_EQ(options.GetActiveIndex(), 2);
    login.leave = TRUE;
    options.PressCancel();
  });
}

// Pages with and without icons, and the owner's fallback icons at 24 pixels.
class TreeSheetIcons : public TreeSheet {
 protected:
  // This replaces the base SetUp and does not call it, since the pages would otherwise be added
  // twice. The icons are destroyed before the sheet opens, so the tests also prove that the sheet
  // works from its own copies.
  void SetUp() override {
    const HICON red = SolidIcon(0xFF0000);
    const HICON blue = SolidIcon(0x0000FF);
    sheet.AddPage(&general, red);
    sheet.AddPage(&compression);
    sheet.AddPage(&login, blue);
    DestroyIcon(red);
    DestroyIcon(blue);
    sheet.m_bTreeIcons = TRUE;
  }

  void GiveFallbackIcons() {
    sheet.m_FallbackIcons = ImageList_Create(24, 24, ILC_COLOR32 | ILC_MASK, 0, 1);
    // The order counts: the first fallback serves grouping nodes and the second serves pages
    // without an icon.
    for (const std::uint32_t rgb : {0x00FF00u, 0xFFFF00u}) {
      const HICON icon = SolidIcon(rgb, 24);
      ImageList_AddIcon(sheet.m_FallbackIcons, icon);
      DestroyIcon(icon);
    }
  }

  int ImageOf(const std::string& node) const { return sheet.NodeImage(NodeNamed(node)); }
};

TEST_F(TreeSheetIcons, NodesTakeTheirPagesIconsAndTheFallbackIconsForTheRest) {
  // A page without an icon takes no place in the list, so the third page gets image 1 and not 2.
  EXPECT_EQ(sheet.TabImage(0), 0);
  EXPECT_EQ(sheet.TabImage(1), -1);
  EXPECT_EQ(sheet.TabImage(2), 1);
  struct Case {
    const char* node;
    int withFallbacks;
    int without;
  };
  // The tree's list: the two page icons, then the fallbacks (2 for grouping nodes, 3 for pages
  // without an icon).
  const Case cases[] = {
      {"Backup", 2, -1}, {"General", 0, 0}, {"Compression", 3, -1}, {"Remote Backup", 2, -1}, {"FTP Login", 1, 1},
  };
  Run([&](CTreePropSheet& options) {
    ASSERT_NE(options.m_TreeIcons, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(options.m_TreeIcons), 2);
    for (const Case& c : cases) EXPECT_EQ(ImageOf(c.node), c.without) << c.node;
    options.PressCancel();
  });
  // The tree's list lasts only while the sheet is open and is built anew by each run, so the
  // fallbacks given below take effect in the second one.
  EXPECT_EQ(sheet.m_TreeIcons, nullptr);

  GiveFallbackIcons();
  Run([&](CTreePropSheet& options) {
    int width = 0;
    int height = 0;
    // With fallbacks present the tree's list takes their size of 24 pixels and holds two page
    // icons plus two fallbacks.
    ASSERT_TRUE(ImageList_GetIconSize(options.m_TreeIcons, &width, &height));
    EXPECT_EQ(width, 24);
    EXPECT_EQ(ImageList_GetImageCount(options.m_TreeIcons), 4);
    for (const Case& c : cases) EXPECT_EQ(ImageOf(c.node), c.withFallbacks) << c.node;
    options.PressCancel();
  });
}

TEST_F(TreeSheetIcons, RemovingAPageTakesItsIconAndTheCaptionBarShowsTheSelectedNodesIcon) {
  sheet.m_bShowPageCaption = TRUE;
  Run([&](CTreePropSheet& options) {
    EXPECT_EQ(journal.Take().back(), "caption General with icon");
    options.SelectNode(NodeNamed("Compression"));
    EXPECT_EQ(journal.Take().back(), "caption Compression");

    // General's image 0 goes with its page, so the login icon moves down from 1 to 0 in the tabs
    // and in the tree. The page index is asked for again because it shifts as well.
    options.RemovePage(&general);
    EXPECT_EQ(ImageList_GetImageCount(options.TabIcons()), 1);
    EXPECT_EQ(options.TabImage(options.GetPageIndex(&login)), 0);
    EXPECT_EQ(ImageOf("FTP Login"), 0);
    options.SelectNode(NodeNamed("FTP Login"));
    EXPECT_EQ(journal.Take().back(), "caption FTP Login with icon");
    options.PressCancel();
  });
}

}  // namespace
}  // namespace harrowg9
