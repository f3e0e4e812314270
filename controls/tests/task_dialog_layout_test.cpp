// The designed task dialog's layout with fixed text metrics: the rectangles each kind of request
// gets, and the texts as shown (links stripped, default expander texts).
#include <gtest/gtest.h>

#include <sstream>

#include "controls/task_dialog_layout.h"
#include "platform/draw/gdi_types.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Every character 7 pixels wide and lines 13 high in the message font; 10 and 20 in the large
// one. Word-wrapped texts break at blanks.
class FixedMeasurer : public TaskDialogTextMeasurer {
 public:
  // Lets the expected rectangles be worked out by hand. Words are read from a stream, so runs of
  // blanks count as one, and a word wider than the limit stays whole, since a line breaks only
  // when it already holds something. An empty text measures 0 by 0; an empty paragraph between
  // others still takes a line.
  SIZE Measure(const std::string& text, TaskDialogFont font, UINT format, int width) override {
    const int charWidth = font == TaskDialogFont::Large ? 10 : 7;
    const int lineHeight = font == TaskDialogFont::Large ? 20 : 13;
    // A mnemonic's ampersand counts as a character: "&Yes" is 4 * 7 = 28 wide.
    if (format & DT_SINGLELINE) return SIZE{static_cast<LONG>(text.size()) * charWidth, lineHeight};
    int widest = 0, lines = 0;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      std::istringstream words(paragraph);
      std::string line;
      auto finish = [&] {
        widest = std::max(widest, static_cast<int>(line.size()) * charWidth);
        ++lines;
      };
      bool any = false;
      for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if ((format & DT_WORDBREAK) && !line.empty() && static_cast<int>(longer.size()) * charWidth > width) {
          finish();
          line = word;
        } else {
          line = longer;
        }
        any = true;
      }
      if (any || paragraph.empty()) finish();
    }
    return SIZE{widest, lines * lineHeight};
  }
};

// Resolves the texts, with the application's name as the fallback title, loads the button captions
// and lays the dialog out. The main icon's flag follows from the request, but the footer icon has
// to be announced by the caller.
CXTaskDialogLayout LayoutOf(const TaskDialogRequest& request, bool expanded, int monitorWidth,
                            bool footerIcon = false) {
  FixedMeasurer measurer;
  TaskDialogMetrics metrics;
  metrics.monitorWidth = monitorWidth;
  metrics.mainIcon = request.mainIcon != 0;
  metrics.footerIcon = footerIcon;
  return Layout(request, ResolveText(request, "Harrowg9"), LoadButtonTexts(), expanded, metrics, measurer);
}

// An id the layout does not hold gives a rectangle of -1s, so a test fails on the comparison and
// not on a null pointer.
RECT RectOf(const CXTaskDialogLayout& layout, int id) {
  const CXTaskDialogItem* item = layout.Find(id);
  return item ? item->rect : RECT{-1, -1, -1, -1};
}

TEST(TaskDialogLayout, InstructionContentWarningIconAndYesNo) {
  TaskDialogRequest request;
  request.mainInstruction = "Task Exists";
  request.content = "Overwrite it?";
  request.mainIcon = TD_WARNING_ICON;
  request.commonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
  const CXTaskDialogLayout layout = LayoutOf(request, false, 600);

  EXPECT_EQ(RectOf(layout, layout.mainIconId), (RECT{10, 14, 42, 46}));
  // A text's rectangle is one pixel larger than its measured size: 11 characters of 10 make 110,
  // so the right edge is 52 + 111 = 163, and the height is 20 + 1. The content, only 91 wide, is
  // stretched to the same edge.
  EXPECT_EQ(RectOf(layout, layout.mainInstructionId), (RECT{52, 10, 163, 31}));
  EXPECT_EQ(RectOf(layout, layout.contentId), (RECT{52, 41, 163, 55}));
  EXPECT_EQ(layout.separators, (std::array<int, 3>{65, -1, -1}));
  // Both buttons get the width of the wider caption, 28 + 32 = 60, although "&No" alone would need
  // 53. With 8 between them the row is 128 wide and ends at the texts' right edge.
  EXPECT_EQ(RectOf(layout, IDYES), (RECT{35, 75, 95, 99}));
  EXPECT_EQ(RectOf(layout, IDNO), (RECT{103, 75, 163, 99}));
  EXPECT_EQ(layout.Find(IDYES)->text, "&Yes");
  EXPECT_EQ(layout.defaultButton, IDYES);
  EXPECT_EQ(layout.clientWidth, 173);
  EXPECT_EQ(layout.clientHeight, 109);
}

TEST(TaskDialogLayout, CommandLinksWithSecondLinesAndCancel) {
  TaskDialogRequest request;
  request.flags = TDF_USE_COMMAND_LINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  request.commonButtons = TDCBF_CANCEL_BUTTON;
  request.mainInstruction = "Options";
  request.content = "Insert disc";
  request.buttons = {{100, "Switch disc\nUse another"}, {101, "Erase media\nErase it"}};
  const CXTaskDialogLayout layout = LayoutOf(request, false, 600);

  EXPECT_EQ(RectOf(layout, layout.mainInstructionId), (RECT{10, 10, 167, 31}));
  EXPECT_EQ(RectOf(layout, layout.contentId), (RECT{10, 41, 167, 55}));
  // With the extra pixel of each text the height is 21 + 25 + 14 = 60. The links' first lines, 110
  // in the large font, set the shared width: the instruction (70), the content (77) and the Cancel
  // button (74) are narrower.
  EXPECT_EQ(RectOf(layout, 100), (RECT{10, 65, 167, 125})) << "large first line, 25, the second line";
  EXPECT_EQ(RectOf(layout, 101), (RECT{10, 125, 167, 185})) << "links follow without gap";
  EXPECT_EQ(layout.Find(100)->role, TaskDialogRole::CommandLink);
  EXPECT_EQ(RectOf(layout, IDCANCEL), (RECT{93, 205, 167, 229}));
  EXPECT_EQ(layout.separators[0], 195);
  EXPECT_EQ(layout.defaultButton, 100) << "the first push button";
  EXPECT_EQ(layout.clientHeight, 239);
}

TEST(TaskDialogLayout, RadioButtonsAboveTheRow) {
  TaskDialogRequest request;
  request.content = "Pick one";
  request.radioButtons = {{11, "Alpha"}, {12, "Beta"}};
  request.commonButtons = TDCBF_OK_BUTTON;
  const CXTaskDialogLayout layout = LayoutOf(request, false, 600);

  EXPECT_EQ(layout.contentId, 13) << "new ids start above the buttons' and radio buttons'";
  EXPECT_EQ(RectOf(layout, 13), (RECT{10, 10, 67, 24}));
  // Items come in layout order, the content before the radio buttons, which are indented by 10 and
  // stand 5 apart. Only the first one carries the group flag, so the two form one set.
  ASSERT_EQ(layout.items[1].role, TaskDialogRole::RadioButton);
  EXPECT_EQ(layout.items[1].rect, (RECT{20, 34, 67, 48}));
  EXPECT_TRUE(layout.items[1].group);
  EXPECT_EQ(layout.items[2].rect, (RECT{20, 53, 67, 67}));
  EXPECT_FALSE(layout.items[2].group);
  EXPECT_EQ(RectOf(layout, IDOK), (RECT{21, 87, 67, 111}));
  EXPECT_EQ(layout.clientHeight, 121);
}

TEST(TaskDialogLayout, ExpandedInformationExpanderAndFooterWithIcon) {
  TaskDialogRequest request;
  request.content = "Body";
  request.expandedInformation = "More words here";
  request.footer = "Foot";
  request.commonButtons = TDCBF_OK_BUTTON;
  const CXTaskDialogLayout open = LayoutOf(request, true, 600, true);

  // Expander 144, gap 8 and OK 46 make a row of 198 that ends at 208. The content and the expanded
  // text keep the width of "More words here", 15 * 7 + 1 = 106, while the footer reaches to the
  // row's end.
  EXPECT_EQ(RectOf(open, open.contentId), (RECT{10, 10, 116, 24}));
  EXPECT_EQ(RectOf(open, open.expandedInformationId), (RECT{10, 34, 116, 48}));
  EXPECT_FALSE(open.Find(open.expandedInformationId)->hidden);
  // "Hide &details <<" has 16 characters, 112 + 32 = 144. Taking the wider of the two captions
  // keeps the button's size when it is toggled.
  EXPECT_EQ(RectOf(open, open.expanderId), (RECT{10, 68, 154, 92})) << "as wide as its wider text + 32";
  EXPECT_EQ(open.Find(open.expanderId)->text, "Hide &details <<");
  EXPECT_EQ(RectOf(open, IDOK), (RECT{162, 68, 208, 92})) << "the row holds expander and buttons";
  EXPECT_EQ(RectOf(open, open.footerIconId), (RECT{10, 112, 26, 128}));
  EXPECT_EQ(RectOf(open, open.footerId), (RECT{31, 112, 208, 126}));
  EXPECT_EQ(open.separators, (std::array<int, 3>{58, 102, -1}));
  // The footer icon ends at 128, below the text's 126, so it decides the height: 128 + 10.
  EXPECT_EQ(open.clientHeight, 138);

  const CXTaskDialogLayout closed = LayoutOf(request, false, 600, true);
  EXPECT_TRUE(closed.Find(closed.expandedInformationId)->hidden);
  EXPECT_EQ(closed.Find(closed.expanderId)->text, "See &details >>");
  EXPECT_EQ(closed.clientHeight, open.clientHeight - 24) << "the expanded text's height + 10";

  // In the footer area the expanded text goes below the footer, behind a third separator, and
  // takes the full width. It costs its 14 pixels and 10 on either side of the separator, 34 in
  // all.
  request.flags = TDF_EXPAND_FOOTER_AREA;
  const CXTaskDialogLayout footerOpen = LayoutOf(request, true, 600, true);
  EXPECT_EQ(RectOf(footerOpen, footerOpen.expandedInformationId), (RECT{10, 124, 208, 138}));
  EXPECT_EQ(footerOpen.separators, (std::array<int, 3>{34, 78, 114}));
  EXPECT_EQ(footerOpen.clientHeight, LayoutOf(request, false, 600, true).clientHeight + 34)
      << "the expanded text's height + 20";
}

TEST(TaskDialogLayout, VerificationBoxBelowTheRow) {
  TaskDialogRequest request;
  request.content = "X";
  request.verificationText = "Do this for all mediums";
  const CXTaskDialogLayout layout = LayoutOf(request, false, 600);

  EXPECT_EQ(RectOf(layout, IDOK), (RECT{150, 44, 196, 68})) << "no button configured: OK";
  // The text's 23 characters make 161, and 24 more for the square give 185. The box, not the
  // one-letter content, sets the dialog's width here, which is why OK stands so far to the right.
  EXPECT_EQ(RectOf(layout, layout.verificationId), (RECT{10, 73, 195, 89}));
  EXPECT_EQ(layout.clientWidth, 206) << "the check box's square and text fit";
  EXPECT_EQ(layout.clientHeight, 99);
}

TEST(TaskDialogLayout, NarrowMonitorWrapsTextsWithoutLimit) {
  TaskDialogRequest request;
  request.content = "one two three four five six seven";
  request.commonButtons = TDCBF_OK_BUTTON;
  const CXTaskDialogLayout layout = LayoutOf(request, false, 100);
  // "one two three" and "four five six" are 91 wide and "seven" stands alone: 3 * 13 + 1 = 40
  // high.
  EXPECT_EQ(RectOf(layout, layout.contentId), (RECT{10, 10, 102, 50})) << "three lines";
  EXPECT_EQ(layout.clientHeight, 104);

  request.content += " eight nine ten eleven twelve thirteen";
  EXPECT_GT(LayoutOf(request, false, 100).clientHeight, layout.clientHeight) << "never cut";
}

TEST(TaskDialogLayout, RowWiderThanTheTextWidthWidensTheTexts) {
  TaskDialogRequest request;
  request.content = "a b c d e f g h i j k l m n o p q r s t u v w x y z";
  request.commonButtons = TDCBF_OK_BUTTON | TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON |
                          TDCBF_RETRY_BUTTON | TDCBF_CLOSE_BUTTON;
  const CXTaskDialogLayout layout = LayoutOf(request, false, 0);  // text width 60 before the row
  // Six buttons of "Cancel" + 32 = 74 wide: row 484, text width 504, the content on one line.
  EXPECT_EQ(RectOf(layout, layout.contentId).bottom - RectOf(layout, layout.contentId).top, 14);
  std::vector<int> order;
  for (const auto& item : layout.items)
    if (item.role == TaskDialogRole::Button) order.push_back(item.id);
  // The flags are bits of one number, so the order they are written in is lost; the layout's own
  // order puts Retry before Cancel.
  EXPECT_EQ(order, (std::vector<int>{IDOK, IDYES, IDNO, IDRETRY, IDCANCEL, IDCLOSE}));
  EXPECT_EQ(RectOf(layout, IDOK).left, layout.clientWidth - 10 - 484);
}

TEST(TaskDialogTexts, LinksStrippedAndDefaults) {
  EXPECT_EQ(StripLinks("See <A HREF=\"https://x.invalid\">the log</A> now."), "See the log now.");
  EXPECT_EQ(StripLinks("lower <a href=\"x\">case</a>"), "lower <a href=\"x\">case</a>") << "upper case only";
  EXPECT_EQ(StripLinks("open <A HREF=\"x\" only"), "open <A HREF=\"x\" only");

  TaskDialogRequest request;
  request.content = "Read <A HREF=\"file:///log\">the log</A>.";
  CXTaskDialogTexts texts = ResolveText(request, "Harrowg9");
  EXPECT_EQ(texts.windowTitle, "Harrowg9");
  EXPECT_EQ(texts.contentShown, request.content) << "without hyperlinks the text is shown as given";
  EXPECT_EQ(texts.collapsedControlText, "See &details >>");
  EXPECT_EQ(texts.expandedControlText, "Hide &details <<");
  request.flags = TDF_ENABLE_HYPERLINKS;
  EXPECT_EQ(ResolveText(request, "Harrowg9").contentShown, "Read the log.");
}

}  // namespace
}  // namespace harrowg9
