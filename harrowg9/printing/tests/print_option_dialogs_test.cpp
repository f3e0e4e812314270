// The print option dialogs' choices: what they open with when nothing is stored, what "Print"
// puts in the settings block and writes to the store (and nothing else), the tab length, and
// draft output forced when the printer has no fixed-pitch font.
#include <gtest/gtest.h>

#include "common/preview_host.h"
#include "harrowg9/dialogs/tests/settings_fixture.h"
#include "harrowg9/printing/print_option_dialogs.h"
#include "harrowg9/printing/tests/printing_test_support.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

// Points the preview host at a block owned by the fixture, which the dialogs then read and write.
// The tests check that block and the stored profile values side by side, since a choice may reach
// one and not the other.
class PrintOptionDialogsTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    PreviewHost().settings = &block_;
  }
  void TearDown() override {
    // The host holds a bare pointer into this fixture, so it is cleared before block_ is
    // destroyed.
    PreviewHost().settings = nullptr;
    // One test installs a spooler of its own. Removing it here keeps the others running without a
    // printer, whatever their order.
    platform::SetPrintSpooler(nullptr);
    SettingsTest::TearDown();
  }
  ViewerSettingsBlock block_{};
};

TEST_F(PrintOptionDialogsTest, ImageDialogDefaultsAndWhatPrintKeeps) {
  // A leftover count that InitDialog must replace: both the dialog and the block are expected to
  // show 1 afterwards.
  block_.PrintCopies = 7;
  CPrintImage dialog;
  dialog.InitDialog();
  for (const std::string* margin : {&dialog.m_strTop, &dialog.m_strBottom, &dialog.m_strLeft, &dialog.m_strRight})
    EXPECT_EQ(*margin, "1.0");
  EXPECT_EQ(dialog.m_nScaleX, 1);
  EXPECT_EQ(dialog.m_nScaleY, 1);
  EXPECT_EQ(dialog.m_nPlacement, 0);
  EXPECT_EQ(dialog.m_bPrintHeaders, 1);
  EXPECT_EQ(dialog.m_nCopies, 1);
  EXPECT_EQ(block_.PrintCopies, 1);

  dialog.m_nPlacement = 2;
  dialog.m_strTop = "0.5";
  dialog.m_strLeft = "0.25";
  dialog.m_nScaleX = 3;
  dialog.m_nCopies = 2;
  dialog.m_bPrintHeaders = 0;
  EXPECT_EQ(dialog.InvalidControl(), 0);
  dialog.ApplySettings();
  // The block and the store hold the placement differently: choice 2 becomes 3703 in the block,
  // while the store keeps the plain 2 under Option.
  EXPECT_EQ(block_.PrintImageOption, 3703);
  EXPECT_FLOAT_EQ(block_.PrintMarginTop, 0.5f);
  EXPECT_FLOAT_EQ(block_.PrintMarginLeft, 0.25f);
  EXPECT_FLOAT_EQ(block_.PrintMarginBottom, 1.0f);
  EXPECT_EQ(block_.PrintScaleX, 3);
  EXPECT_EQ(block_.PrintCopies, 2);
  EXPECT_EQ(block_.PrintHeader, 0u);
  // Margins are stored as the text typed and the other choices as numbers. The 2 copies reach the
  // block but have no line here, so they are not remembered.
  EXPECT_EQ(StoredValues(),
            "Print Options\\Bottom = \"1.0\"\nPrint Options\\Left = \"0.25\"\nPrint Options\\Right = \"1.0\"\n"
            "Print Options\\Top = \"0.5\"\nPrint Options\\Option = 2\nPrint Options\\Scale X = 3\n"
            "Print Options\\Scale Y = 1\nPrint Options\\Header = 0\n");

  // A second dialog shows that the values come back from the store and not from the first dialog's
  // members.
  CPrintImage again;
  again.InitDialog();
  EXPECT_EQ(again.m_nPlacement, 2);
  EXPECT_EQ(again.m_strLeft, "0.25");

  again.m_nScaleY = 101;
  EXPECT_EQ(again.InvalidControl(), 3708);
  // The scale is still 101 here, yet the copies control is reported, so the copies are checked
  // before the scale.
  again.m_nCopies = 0;
  EXPECT_EQ(again.InvalidControl(), IDC_COPIES);
}

// The sheet choice comes from the block and goes back to it alone. The copies left from before, 5
// here, are reset to 1 in both the dialog and the block.
TEST_F(PrintOptionDialogsTest, SpreadsheetDialogStartsWithOneCopyAndStoresNothing) {
  block_.PrintCopies = 5;
  block_.PrintAllSheets = 0;
  block_.PrintSheetNumber = 3;
  CPrintSpreadsheet dialog;
  dialog.InitDialog();
  EXPECT_EQ(dialog.m_nCopies, 1);
  EXPECT_EQ(block_.PrintCopies, 1);
  // The range is the reverse of the block's flag: PrintAllSheets 0 opens as range 1, the single
  // sheet 3, and range 0 is applied as PrintAllSheets 1.
  EXPECT_EQ(dialog.m_nPrintRange, 1);
  EXPECT_EQ(dialog.m_nSheetNumber, 3);
  dialog.m_nPrintRange = 0;
  dialog.ApplySettings();
  EXPECT_EQ(block_.PrintAllSheets, 1u);
  EXPECT_TRUE(StoreIsEmpty());
}

TEST_F(PrintOptionDialogsTest, TextDialogTabLengthAndKeysWritten) {
  const struct {
    const char* typed;
    std::uint32_t stored;
    const char* shownNextTime;
  } cases[] = {{"12", 12, "12"}, {"x", 4, "4"}, {"8", 8, "8"}, {"0", 4, "4"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CPrintText dialog;
    dialog.InitDialog();
    dialog.m_strTab = c.typed;
    dialog.ApplySettings();
    EXPECT_EQ(block_.TabLength, c.stored);
    CPrintText next;
    next.InitDialog();
    EXPECT_EQ(next.m_strTab, c.shownNextTime);
    // A typed length such as 12 is shown again but does not join the list of choices.
    EXPECT_EQ(next.m_tabChoices, (std::vector<std::string>{"4", "8"}));
  }
  // The store is compared after the last case, "0", so it holds the fallback Tab = 4.
  EXPECT_EQ(StoredValues(),
            "Print Options\\Paper Size = 0\nPrint Options\\Draft Output = 1\nPrint Options\\Header = 1\n"
            "Print Options\\Layout = 0\nPrint Options\\Font Index = 0\nPrint Options\\Tab = 4\n");
}

TEST_F(PrintOptionDialogsTest, NoPrinterFontForcesDraftAndDisablesTheOptions) {
  block_.UseActiveXPrinting = 0;
  g_bPrintThroughWebView = false;
  CPrintText dialog;
  dialog.InitDialog();
  EXPECT_EQ(dialog.m_bDraftOutput, 1);
  // The forced draft output is in the block as soon as the dialog opens, before ApplySettings has
  // run.
  EXPECT_EQ(block_.DraftOutput, 1u);
  EXPECT_FALSE(dialog.m_bOptionsEnabled);
  EXPECT_FALSE(dialog.m_bWebViewEnabled);
  EXPECT_EQ(dialog.m_nCopies, 1);
  // The options follow the draft box: clearing it enables them even though there is no printer.
  dialog.OnDraftOutputClicked(false);
  EXPECT_TRUE(dialog.m_bOptionsEnabled);
  dialog.ApplySettings();
  EXPECT_EQ(block_.UseActiveXPrinting, 0u) << "the ActiveX box has no member";

  // A printer with fonts: the choices stay open and the font list is filled.
  const std::string spool = hgtest::MakeTempDir("spool");
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool));
  // Draft output is written as off so that the 0 expected below is a stored choice that a printer
  // with fonts leaves alone.
  platform::WriteProfileInt("Print Options", "Draft Output", 0);
  g_bPrintThroughWebView = true;
  CPrintText withPrinter;
  withPrinter.InitDialog();
  // The flag is global and is read while the dialog opens, so it is put back at once and later
  // tests start with it off.
  g_bPrintThroughWebView = false;
  EXPECT_TRUE(withPrinter.m_bWebViewEnabled);
  EXPECT_FALSE(withPrinter.m_fonts.empty());
  EXPECT_EQ(withPrinter.m_bDraftOutput, 0);
  EXPECT_TRUE(withPrinter.m_bOptionsEnabled);
}

}  // namespace
}  // namespace harrowg9
