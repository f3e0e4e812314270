/*
 * Turns a task dialog request into positioned controls, working on plain numbers and a text
 * measurer instead of a window. ResolveText fills in the default texts and produces tag-free
 * copies for measuring, LoadButtonTexts supplies the common buttons, and Layout takes both. Layout
 * first settles one width for the text column and the client area, then walks down the dialog with
 * a running y, adding one item per control. RowButtons decides which buttons form the bottom row
 * for both measuring and placing, so the two steps agree on count and order.
 */
#include "controls/task_dialog_layout.h"

#include <algorithm>

#include "common/resource_strings.h"
#include "platform/draw/gdi_types.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

namespace {

using platform::RECT;
using platform::UINT;

// The index in the array of LoadButtonTexts is added to this, so the order of that array and of
// the string table must stay the same.
constexpr UINT kButtonTextBase = 11000;
// Used both when the dialog's width is found and when the check box is placed; the two must agree
// or the text would not fit its box.
constexpr int kCheckBoxMargin = 24;
// "Measure": word-wrapped, tabs expanded, no prefix processing.
constexpr UINT kMeasure = platform::DT_WORDBREAK | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;
// Without prefix processing the ampersand of a text such as "&Yes" is measured as a character of
// its own.
constexpr UINT kSingleLine = platform::DT_SINGLELINE | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;

struct Measured {
  int width = 0, height = 0;
};

// Empty text takes no room at all, not even the extra pixel of height that other texts get. A
// caller that needs a line height for empty text has to pass something else, as MeasureCommandLink
// does with a space.
Measured MeasureText(TaskDialogTextMeasurer& measurer, const std::string& text, TaskDialogFont font, UINT format,
                     int width) {
  if (text.empty()) return {};
  const platform::SIZE size = measurer.Measure(text, font, format, width);
  return {static_cast<int>(size.cx), static_cast<int>(size.cy) + 1};
}

// Right and bottom are the first pixels outside: Box(10, 14, 32, 32) spans 10 to 42 across and 14
// to 46 down.
RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

bool CommandLinks(const platform::TaskDialogRequest& request) {
  return (request.flags & platform::TDF_USE_COMMAND_LINKS) != 0;
}

// The push buttons of the row, in order: custom buttons (without command links), then the
// selected common buttons; OK alone when the configuration has no button at all.
std::vector<std::pair<int, std::string>> RowButtons(const platform::TaskDialogRequest& request,
                                                     const TaskDialogCommonButtons& common) {
  std::vector<std::pair<int, std::string>> row;
  // With command links the custom buttons are stacked in the text column by Layout, so listing
  // them here too would show them twice.
  if (!CommandLinks(request))
    for (const auto& button : request.buttons) row.emplace_back(button.id, button.text);
  for (const auto& button : common)
    if (request.commonButtons & button.flag) row.emplace_back(button.id, button.text);
  // The row may stay empty when command links exist, because they can close the dialog themselves.
  // The fallback relies on OK being the first entry of the common buttons.
  if (row.empty() && request.buttons.empty()) row.emplace_back(common[0].id, common[0].text);
  return row;
}

// Only the first line feed divides the text: "Save\nKeep\nall" gives "Save" and "Keep\nall".
// Without one, substr with npos takes the whole text as the first part and the rest is empty.
void SplitLink(const std::string& text, std::string& first, std::string& rest) {
  const std::size_t lineFeed = text.find('\n');
  first = text.substr(0, lineFeed);
  rest = lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
}

}  // namespace

TaskDialogCommonButtons LoadButtonTexts() {
  TaskDialogCommonButtons buttons{{{"OK", platform::TDCBF_OK_BUTTON, platform::IDOK},
                                   {"&Yes", platform::TDCBF_YES_BUTTON, platform::IDYES},
                                   {"&No", platform::TDCBF_NO_BUTTON, platform::IDNO},
                                   {"&Retry", platform::TDCBF_RETRY_BUTTON, platform::IDRETRY},
                                   {"Cancel", platform::TDCBF_CANCEL_BUTTON, platform::IDCANCEL},
                                   {"&Close", platform::TDCBF_CLOSE_BUTTON, platform::IDCLOSE}}};
  for (std::size_t index = 0; index < buttons.size(); ++index) {
    // An empty result keeps the built-in text. Cancel, at index 4, is looked up as string 11004.
    std::string text = LoadStringResource(kButtonTextBase + static_cast<UINT>(index));
    if (!text.empty()) buttons[index].text = std::move(text);
  }
  return buttons;
}

std::string StripLinks(const std::string& text) {
  std::string stripped = text;
  // Each search starts again at the beginning, so a closing tag formed by joining the text around
  // an erased one goes too. Every pass removes four characters, which ends the loop.
  for (std::size_t at; (at = stripped.find("</A>")) != std::string::npos;) stripped.erase(at, 4);
  // The search resumes where the tag was cut, so the link's caption stays and the text behind it
  // is still scanned.
  for (std::size_t at = 0; (at = stripped.find("<A HREF=", at)) != std::string::npos;) {
    const std::size_t close = stripped.find('>', at);
    if (close == std::string::npos) break;  // an open tag without end stays as written
    stripped.erase(at, close + 1 - at);
  }
  return stripped;
}

CXTaskDialogTexts ResolveText(const platform::TaskDialogRequest& request, const std::string& programName) {
  CXTaskDialogTexts texts;
  texts.windowTitle = request.windowTitle.empty() ? programName : request.windowTitle;
  texts.mainInstruction = request.mainInstruction;
  texts.content = request.content;
  texts.expandedInformation = request.expandedInformation;
  texts.footer = request.footer;
  // Without this flag the tags count as ordinary text, and the shown copy equals the original.
  // Layout measures the shown copy but stores the original in the item, so the link targets are
  // kept.
  const bool links = (request.flags & platform::TDF_ENABLE_HYPERLINKS) != 0;
  texts.contentShown = links ? StripLinks(texts.content) : texts.content;
  texts.expandedShown = links ? StripLinks(texts.expandedInformation) : texts.expandedInformation;
  texts.footerShown = links ? StripLinks(texts.footer) : texts.footer;
  texts.expandedControlText = request.expandedControlText.empty() ? "Hide &details <<" : request.expandedControlText;
  texts.collapsedControlText =
      request.collapsedControlText.empty() ? "See &details >>" : request.collapsedControlText;
  texts.verificationText = request.verificationText;
  return texts;
}

// With duplicate ids the first item wins. The pointer refers into items and is valid only while
// that vector stays unchanged.
const CXTaskDialogItem* CXTaskDialogLayout::Find(int id) const {
  for (const CXTaskDialogItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// Several items can share the roles Button, CommandLink and RadioButton; for these the first in
// tab order is returned.
const CXTaskDialogItem* CXTaskDialogLayout::FindRole(TaskDialogRole role) const {
  for (const CXTaskDialogItem& item : items)
    if (item.role == role) return &item;
  return nullptr;
}

// All buttons of the row get the size of the largest. With a widest text of 40 and a highest of
// 14, each button is 72 by 24, and three of them need (72 + 8) * 3 - 8 = 232.
TaskDialogButtonSize MeasureButtons(const platform::TaskDialogRequest& request, const CXTaskDialogTexts& texts,
                                    const TaskDialogCommonButtons& common, TaskDialogTextMeasurer& measurer) {
  TaskDialogButtonSize size;
  int widest = 0, highest = 0;
  const auto row = RowButtons(request, common);
  for (const auto& [id, text] : row) {
    const Measured measured = MeasureText(measurer, text, TaskDialogFont::Message, kSingleLine, 0);
    widest = std::max(widest, measured.width);
    highest = std::max(highest, measured.height);
  }
  // Command links alone still give the expander a row height.
  if (highest == 0) highest = MeasureText(measurer, common[0].text, TaskDialogFont::Message, kSingleLine, 0).height;
  size.count = static_cast<int>(row.size());
  size.width = widest + 32;
  size.height = highest + 10;
  if (!texts.expandedInformation.empty()) {
    // The wider of both labels counts, so the expander keeps its width when the dialog is expanded
    // or collapsed.
    size.expanderWidth =
        std::max(MeasureText(measurer, texts.collapsedControlText, TaskDialogFont::Message, kSingleLine, 0).width,
                 MeasureText(measurer, texts.expandedControlText, TaskDialogFont::Message, kSingleLine, 0).width) +
        32;
  }
  // The case without buttons is separate because the formula would give -8.
  size.rowWidth = size.count == 0 ? 0 : (size.width + 8) * size.count - 8;
  return size;
}

int MeasureCommandLink(const std::string& text, int textWidth, TaskDialogTextMeasurer& measurer) {
  std::string first, rest;
  SplitLink(text, first, rest);
  // A space stands in for an empty first line, so the link still gets the height of one line in
  // the large font.
  const int firstHeight = MeasureText(measurer, first.empty() ? " " : first, TaskDialogFont::Large, kSingleLine,
                                      textWidth).height;
  // The line feed decides, not the second part: a text ending in its only line feed adds 25 and an
  // empty rest. With a first line of 20 and a rest of 30 the link is 75 high; the first line alone
  // would give 40.
  if (text.find('\n') == std::string::npos) return firstHeight + 20;
  return firstHeight + 25 + MeasureText(measurer, rest, TaskDialogFont::Message, kMeasure, textWidth).height;
}

// The result holds for one state of the expander only: everything below the expanded text moves
// with it, so the other state needs a new call.
CXTaskDialogLayout Layout(const platform::TaskDialogRequest& request, const CXTaskDialogTexts& texts,
                          const TaskDialogCommonButtons& common, bool expanded, const TaskDialogMetrics& metrics,
                          TaskDialogTextMeasurer& measurer) {
  CXTaskDialogLayout layout;
  layout.expanded = expanded;
  const bool commandLinks = CommandLinks(request);
  const bool noLinkIcon = (request.flags & platform::TDF_USE_COMMAND_LINKS_NO_ICON) != 0;
  const bool footerArea = (request.flags & platform::TDF_EXPAND_FOOTER_AREA) != 0;
  const int linkMargin = noLinkIcon ? 20 : 46;

  // Widths.
  const int dialogWidth = metrics.monitorWidth / 2 + 80;
  // Upper limit at which texts wrap. On a monitor 1024 wide the dialog width is 592, which leaves
  // 572 for text, or 540 beside a main icon.
  int textWidth = dialogWidth - 20 - (metrics.mainIcon ? 32 : 0);
  const TaskDialogButtonSize buttons = MeasureButtons(request, texts, common, measurer);
  // A row of buttons wider than the text limit lets the texts run wider too, before any of them is
  // measured.
  if (buttons.rowWidth > textWidth) textWidth = buttons.rowWidth + 20;

  int widest = 0;
  // Empty texts are skipped so that their margin alone cannot widen the dialog.
  auto widen = [&](const std::string& text, TaskDialogFont font, UINT format, int margin) {
    if (!text.empty()) widest = std::max(widest, MeasureText(measurer, text, font, format, textWidth).width + margin);
  };
  widen(texts.mainInstruction, TaskDialogFont::Large, kMeasure, 0);
  widen(texts.contentShown, TaskDialogFont::Message, kMeasure, 0);
  widen(texts.expandedShown, TaskDialogFont::Message, kMeasure, 0);
  // The check box's square stands before its text.
  widen(texts.verificationText, TaskDialogFont::Message, platform::DT_WORDBREAK | platform::DT_EXPANDTABS,
        kCheckBoxMargin);
  widen(texts.footerShown, TaskDialogFont::Message, kMeasure, 0);
  if (commandLinks) {
    for (const auto& link : request.buttons) {
      std::string first, rest;
      SplitLink(link.text, first, rest);
      widen(first, TaskDialogFont::Large, kSingleLine, linkMargin);
      widen(rest, TaskDialogFont::Message, kMeasure, linkMargin);
    }
  }
  // Heights are measured again at this width further down, not at textWidth, because the boxes get
  // this width.
  const int commonWidth = widest + 1;
  const int x0 = metrics.mainIcon ? 52 : 10;
  const int textRight = x0 + commonWidth;
  // The expander stands left of the buttons on the same row: the row holds both.
  const int rowWidth = buttons.rowWidth + (buttons.expanderWidth > 0 ? buttons.expanderWidth + 8 : 0);
  // For example, without an icon a widest text of 300 gives 10 + 301 + 10 = 321, while a button
  // row of 232 with an expander of 90 gives 232 + 98 + 20 = 350, so the client area is 350 wide.
  layout.clientWidth = std::max(textRight + 10, rowWidth + 20);

  // Ids for the controls without one: above every button and radio button.
  int nextId = 1;
  // The custom buttons are checked on their own because RowButtons leaves them out when they are
  // command links. With buttons 100 and 101, radio button 200 and OK, the first free id is 201.
  for (const auto& button : request.buttons) nextId = std::max(nextId, button.id + 1);
  for (const auto& radio : request.radioButtons) nextId = std::max(nextId, radio.id + 1);
  for (const auto& [id, text] : RowButtons(request, common)) nextId = std::max(nextId, id + 1);

  auto add = [&](TaskDialogItemKind kind, TaskDialogRole role, int id, const RECT& rect, const std::string& text) {
    CXTaskDialogItem item;
    item.kind = kind;
    item.role = role;
    item.id = id;
    item.rect = rect;
    item.text = text;
    // Without a requested default the first push button added wins, and as command links are added
    // before the row, that is the first link if there is one. The expander is excluded because it
    // only toggles the text. A requested id that no button has leaves -1.
    if (kind == TaskDialogItemKind::PushButton && role != TaskDialogRole::Expander &&
        ((request.defaultButton == 0 && layout.defaultButton == -1) || id == request.defaultButton)) {
      layout.defaultButton = id;
    }
    layout.items.push_back(std::move(item));
    // Valid only until the next add, since the vector may move its items; callers set hidden or
    // group on it at once.
    return &layout.items.back();
  };
  auto height = [&](const std::string& text, TaskDialogFont font, int width) {
    return MeasureText(measurer, text, font, kMeasure, width).height;
  };
  const TaskDialogItemKind textKind = (request.flags & platform::TDF_ENABLE_HYPERLINKS)
                                          ? TaskDialogItemKind::LinkText
                                          : TaskDialogItemKind::Static;

  if (metrics.mainIcon) {
    layout.mainIconId = nextId++;
    add(TaskDialogItemKind::Static, TaskDialogRole::MainIcon, layout.mainIconId, Box(10, 14, 32, 32), {});
  }
  // From here on y is the bottom of the last control plus 5, and each section adds its own gap
  // above. A main instruction 30 high gives y = 45; content 40 high then starts at 50 and leaves y
  // = 95.
  int y = 5;
  if (!texts.mainInstruction.empty()) {
    layout.mainInstructionId = nextId++;
    const int h = height(texts.mainInstruction, TaskDialogFont::Large, commonWidth);
    add(TaskDialogItemKind::Static, TaskDialogRole::MainInstruction, layout.mainInstructionId,
        Box(x0, 10, commonWidth, h), texts.mainInstruction);
    y = 10 + h + 5;
  }
  if (!texts.content.empty()) {
    layout.contentId = nextId++;
    const int h = height(texts.contentShown, TaskDialogFont::Message, commonWidth);
    add(textKind, TaskDialogRole::Content, layout.contentId, Box(x0, y + 5, commonWidth, h), texts.content);
    y += 5 + h + 5;
  }
  const bool hasExpanded = !texts.expandedInformation.empty();
  if (hasExpanded && !footerArea) {
    layout.expandedInformationId = nextId++;
    const int h = height(texts.expandedShown, TaskDialogFont::Message, commonWidth);
    // The item is added even when collapsed, with an id and a rectangle, but hidden. In that case
    // y does not move, so the controls after it take the same place.
    add(textKind, TaskDialogRole::ExpandedInformation, layout.expandedInformationId,
        Box(x0, y + 5, commonWidth, h), texts.expandedInformation)
        ->hidden = !expanded;
    if (expanded) y += 5 + h + 5;
  }
  if (request.flags & (platform::TDF_SHOW_PROGRESS_BAR | platform::TDF_SHOW_MARQUEE_PROGRESS_BAR)) {
    layout.progressBarId = nextId++;
    add(TaskDialogItemKind::ProgressBar, TaskDialogRole::ProgressBar, layout.progressBarId,
        RECT{x0, y + 5, layout.clientWidth - 10, y + 5 + 14}, {});
    y += 5 + 14 + 5;
  }
  if (!request.radioButtons.empty()) {
    y += 5;
    bool first = true;
    for (const auto& radio : request.radioButtons) {
      const Measured measured = MeasureText(measurer, radio.text, TaskDialogFont::Message,
                                            platform::DT_EXPANDTABS, commonWidth - 10);
      // Only the first radio button starts a group, which makes all of them one set of choices.
      add(TaskDialogItemKind::RadioButton, TaskDialogRole::RadioButton, radio.id,
          RECT{x0 + 10, y, textRight, y + measured.height}, radio.text)
          ->group = first;
      first = false;
      y += measured.height + 5;
    }
  }
  if (commandLinks && !request.buttons.empty()) {
    y += 5;
    for (const auto& link : request.buttons) {
      // The margin is taken off here as it was added in the width pass, so the text wraps in the
      // room that is left beside it.
      const int h = MeasureCommandLink(link.text, commonWidth - linkMargin, measurer);
      add(TaskDialogItemKind::PushButton, TaskDialogRole::CommandLink, link.id, Box(x0, y, commonWidth, h),
          link.text);
      y += h;
    }
    y += 5;
  }
  // The main icon ends at 46; with the usual 5 below it, short texts cannot pull the lower area up
  // into it.
  if (metrics.mainIcon) y = std::max(y, 51);

  // The lower area.
  const bool hasVerification = !texts.verificationText.empty();
  const bool lowerControls = buttons.count > 0 || hasExpanded || hasVerification;
  int separator = 0;
  if (lowerControls) {
    // At most three separators are set: here, above the footer, and above expanded text in the
    // footer area. That fills the array exactly, so a further one needs a larger array.
    layout.separators[separator++] = y + 5;
    const int rowTop = y + 15;
    // The row is aligned to the right. In a client area of 350 with a row of 232 it starts at 108,
    // and an expander of 90 beginning at 10 ends at 100, which leaves the gap of 8.
    int x = layout.clientWidth - 10 - buttons.rowWidth;
    for (const auto& [id, text] : RowButtons(request, common)) {
      add(TaskDialogItemKind::PushButton, TaskDialogRole::Button, id, Box(x, rowTop, buttons.width, buttons.height),
          text)
          ->group = true;
      x += buttons.width + 8;
    }
    // A check box without buttons or expander moves up into the row's place; otherwise it stands
    // below the row.
    y = rowTop + (buttons.count > 0 || hasExpanded ? buttons.height + 5 : 0);
    if (hasExpanded) {
      layout.expanderId = nextId++;
      add(TaskDialogItemKind::PushButton, TaskDialogRole::Expander, layout.expanderId,
          Box(10, rowTop, buttons.expanderWidth, buttons.height),
          expanded ? texts.expandedControlText : texts.collapsedControlText);
    }
    if (hasVerification) {
      layout.verificationId = nextId++;
      const Measured measured = MeasureText(measurer, texts.verificationText, TaskDialogFont::Message,
                                            platform::DT_SINGLELINE | platform::DT_EXPANDTABS, 0);
      const int h = std::max(measured.height, 16);
      add(TaskDialogItemKind::CheckBox, TaskDialogRole::Verification, layout.verificationId,
          Box(10, y, measured.width + kCheckBoxMargin, h), texts.verificationText);
      y += h + 5;
    }
  }
  if (metrics.footerIcon || !texts.footer.empty()) {
    layout.separators[separator++] = y + 5;
    const int top = y + 15;
    // Leaves 10 before the icon, 16 for it and 5 after it.
    const int textX = metrics.footerIcon ? 31 : 10;
    const int textHeight = height(texts.footerShown, TaskDialogFont::Message, layout.clientWidth - 10 - textX);
    int bottom = top + textHeight;
    if (metrics.footerIcon) {
      layout.footerIconId = nextId++;
      // The icon is centred on text higher than itself: 41 high puts it (41 - 16) / 2 = 12 below
      // the top. Beside lower text, or none, it starts at the top and its own bottom sets the end
      // of the footer.
      const int iconTop = textHeight > 16 ? top + (textHeight - 16) / 2 : top;
      add(TaskDialogItemKind::Static, TaskDialogRole::FooterIcon, layout.footerIconId, Box(10, iconTop, 16, 16), {});
      bottom = std::max(bottom, iconTop + 16);
    }
    if (!texts.footer.empty()) {
      layout.footerId = nextId++;
      add(textKind, TaskDialogRole::Footer, layout.footerId,
          Box(textX, top, layout.clientWidth - 10 - textX, textHeight), texts.footer);
    }
    y = bottom + 5;
  }
  // This text comes below the footer and spans the client area instead of the text column. Its
  // separator and its height count only while expanded.
  if (hasExpanded && footerArea) {
    layout.expandedInformationId = nextId++;
    const int h = height(texts.expandedShown, TaskDialogFont::Message, layout.clientWidth - 20);
    add(textKind, TaskDialogRole::ExpandedInformation, layout.expandedInformationId,
        Box(10, y + 15, layout.clientWidth - 20, h), texts.expandedInformation)
        ->hidden = !expanded;
    if (expanded) {
      layout.separators[separator++] = y + 5;
      y += 15 + h + 5;
    }
  }
  layout.clientHeight = y + 5;
  return layout;
}

}  // namespace harrowg9
