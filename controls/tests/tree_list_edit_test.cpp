// In-place editing driven by window messages without a display: the column edit modes and what
// starts them, the editor's text and choices, the end of an edit with the parent's answer, and
// the tooltip window beside the editor.
#include <string>
#include <vector>

#include "controls/tree_list_edit_modes.h"
#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// The two handles are compared and never dereferenced. They differ from each other and from 0,
// since 0 stands for no tooltip window.
constexpr HWND kEditor = 0x5151;
constexpr HWND kTip = 0x7171;

// A window whose editor and tooltip record what the control asks of them; the test types by
// setting the editor's text.
class EditingWindow : public TreeListWindow {
 public:
  void Invalidate(const RECT&) override {}
  void SetScrollBar(int, int, int, int) override {}
  // Ctrl is the one key that can be held here; asking for Shift or another key gives false.
  bool KeyHeld(WPARAM key) override { return key == VK_CONTROL && control; }
  void ShowTip(const std::string& text, POINT, FontHandle) override { tip = text; }
  void HideTip() override { tip.clear(); }
  HWND CreateTipWindow() override { return kTip; }
  // Clears what the last editor left behind, so a test sees just what the following ShowEditor and
  // typing put there. The count lets a test tell a new editor from one that was opened before.
  HWND CreateEditor(int editorKind) override {
    ++created;
    kind = editorKind;
    text.clear();
    choices.clear();
    selected = -1;
    return kEditor;
  }
  // Overwrites the text, so a test has to type after the edit has begun. EditorText hands the same
  // field back to the control when the edit ends.
  void ShowEditor(const RECT& at, FontHandle, const std::string& shownText, const std::vector<std::string>& offered,
                  int choice) override {
    place = at;
    text = shownText;
    choices = offered;
    selected = choice;
    shown = true;
  }
  void HideEditor() override { shown = false; }
  std::string EditorText() override { return text; }
  int EditorChoice() override { return selected; }
  // The character replaces the whole text, as it does in an edit box whose text is selected: 't'
  // typed over "same" leaves "t". Messages other than WM_CHAR are dropped.
  void PassToEditor(UINT message, WPARAM wParam) override {
    if (message == WM_CHAR) text = std::string(1, static_cast<char>(wParam));
  }

  bool control = false;
  std::string tip;
  int created = 0;
  int kind = -1;
  bool shown = false;
  RECT place{};
  std::string text;
  std::vector<std::string> choices;
  int selected = -1;
};

// What the parent saw of an edit's notifications.
struct EditNotice {
  UINT code = 0;
  UINT mask = 0;
  HTREEITEM item = 0;
  // Comes from the item's cChildren field, which carries a column number in these records.
  int column = 0;
  UINT state = 0;
  std::string text;
};

// Packs a point as mouse messages do, with x in the low word and y in the high word: At(5, 40) is
// 0x00280005.
LPARAM At(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }
// WM_COMMAND carries the notification code in the high word and the control's id in the low word.
WPARAM Command(WORD code) { return (static_cast<WPARAM>(code) << 16) | kEditorId; }

class TreeListEditing : public TreeListTest {
 protected:
  // The window member is destroyed before the base destructor runs, so the base's own DropList
  // would come too late for the list.
  ~TreeListEditing() override { DropList(); }
  TreeListEditing() {
    // The base constructor has already built a list without a window. Setting shownIn has no
    // effect on that one, so the list is built again.
    shownIn = &window;
    Recreate(kTreeStyle | TVS_EDITLABELS);
    list->Resize(500, 300);
    InsertFixedColumn(0, 150);
    InsertFixedColumn(1, 100);
    InsertFixedColumn(2, 100);
    // With cell selection the caret has a column as well as an item, which CaretOn and the
    // keyboard tests depend on.
    Send(TVM_SETEXTENDEDSTYLE, TLS_EX_CELLSELECT, TLS_EX_CELLSELECT);
    for (const char* text : {"first", "second", "third"}) rows.push_back(Insert(text));
    // Installed after Recreate, which clears the parent's reaction. It copies the texts into
    // edits, because the records hold pointers that need not outlast the notification.
    parent.react = [this](NMHDR* record) -> LRESULT {
      const UINT code = record->code;
      if (code == TVN_BEGINLABELEDIT || code == TVN_ENDLABELEDIT || code == TVN_SETDISPINFO) {
        const TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(record)->item;
        edits.push_back(EditNotice{code, item.mask, item.hItem, item.cChildren, item.state,
                                   item.pszText != nullptr ? item.pszText : ""});
        // The return value is the parent's answer: nonzero refuses a begin, or rejects the new
        // text at the end. Both answers are 0 until a test changes them.
        return code == TVN_BEGINLABELEDIT ? refuseBegin : code == TVN_ENDLABELEDIT ? rejectEnd : 0;
      }
      if (code == TLN_CELLCHOICECHANGED || code == TLN_CELLSTATECHANGED) {
        const TVITEM& item = reinterpret_cast<NMTREEVIEW*>(record)->itemNew;
        edits.push_back(EditNotice{code, item.mask, item.hItem, item.cChildren, item.state, item.pszText});
      }
      return 0;
    };
  }

  // Packs the settings into one word: flags in bits 0 to 6, mode from bit 7, column from bit 10,
  // the separator from bit 16 and the count from bit 24. Column 1 in mode 4 without flags gives
  // 0x400 + 0x200 + 0x7C0000 = 0x7C0600. The count matters for an array of choices, which has no
  // separator to mark its entries.
  LRESULT SetColumnEdit(int column, int mode, UINT flags, const char* choices = nullptr, int count = 0) {
    const WPARAM packed = (flags & 0x7F) | (static_cast<WPARAM>(mode) << 7) | (static_cast<WPARAM>(column) << 10) |
                          (static_cast<WPARAM>('|') << 16) | (static_cast<WPARAM>(count) << 24);
    return Send(TLM_SETCOLUMNEDIT, packed, reinterpret_cast<LPARAM>(choices));
  }
  // A failed ASSERT in a helper leaves the helper and marks the test as failed, but the calling
  // test runs on.
  void CaretOn(HTREEITEM item, int column) { ASSERT_TRUE(Send(TLM_SELECTCELL, column, item)); }
  // Sends the key press alone; no WM_CHAR follows, as it would from a message loop that translates
  // keys.
  void Return() { Send(WM_KEYDOWN, VK_RETURN, 0x1C0001); }
  // The text is set before EN_CHANGE goes out, so the control finds the new text if it reads the
  // editor while handling the message.
  void TypeInEditor(const std::string& text) {
    window.text = text;
    Send(WM_COMMAND, Command(EN_CHANGE), kEditor);
  }
  HTREEITEM Caret() { return Next(0, TVGN_CARET); }
  // TLIF_COLUMN makes cChildren an input that names the column. All state bits come back, so
  // callers mask out the ones they check.
  UINT CellState(HTREEITEM item, int column) {
    TVITEM fields;
    fields.mask = TVIF_STATE | TLIF_COLUMN;
    fields.hItem = item;
    fields.cChildren = column;
    fields.stateMask = ~0u;
    Send(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&fields));
    return fields.state;
  }
  // The state mask limits the write to bits 0xF000, the state image and the lock; selection and
  // other bits of the cell stay as they are.
  void SetCellState(HTREEITEM item, int column, UINT state) {
    TVITEM fields;
    fields.mask = TVIF_STATE | TLIF_COLUMN;
    fields.hItem = item;
    fields.cChildren = column;
    fields.state = state;
    fields.stateMask = 0xF000;
    Send(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&fields));
  }
  // Searches edits and not parent.notices, so it sees what came since a test last cleared edits,
  // with the texts kept as copies.
  std::vector<EditNotice> Of(UINT code) const {
    std::vector<EditNotice> found;
    for (const EditNotice& notice : edits)
      if (notice.code == code) found.push_back(notice);
    return found;
  }
  // Rows start below the header. With a 20-pixel header and 18-pixel rows, row 2 would give 20 +
  // 36 + 9 = 65. This holds while the list is not scrolled.
  int RowMiddle(int row) const {
    return list->State().headerHeight + row * list->State().itemHeight + list->State().itemHeight / 2;
  }

  EditingWindow window;
  // Handles of "first", "second" and "third" in that order. They are not updated when a test
  // deletes an item.
  std::vector<HTREEITEM> rows;
  std::vector<EditNotice> edits;
  LRESULT refuseBegin = 0;
  LRESULT rejectEnd = 0;
};

TEST_F(TreeListEditing, ColumnEditSettingsAreCheckedAndCheckBoxColumnsGetTheirImages) {
  // The fixture has columns 0 to 2, so 3 is the first number out of range.
  EXPECT_EQ(SetColumnEdit(3, 1, 0), 0) << "no such column";
  EXPECT_EQ(SetColumnEdit(0, 6, 0), 0) << "the tree column has its own check boxes";
  EXPECT_EQ(Send(TLM_SETCHOICEIMAGEBASE, 1, 10), 0) << "no edit mode yet";
  // Proves that no image list exists yet, so the one found after the next call was made by setting
  // mode 6.
  ASSERT_EQ(Send(TVM_GETIMAGELIST, TLSIL_COLUMNCHECKS), 0);
  EXPECT_EQ(SetColumnEdit(1, 6, 0), 1);
  EXPECT_NE(Send(TVM_GETIMAGELIST, TLSIL_COLUMNCHECKS), 0);
  EXPECT_GE(Send(TVM_GETITEMHEIGHT), 18) << "room for the 16-pixel check boxes";
  EXPECT_EQ(Send(TLM_SETCHOICEIMAGEBASE, 1, 10), 1);
  // Passes all seven flag bits, so that a result of 0 can only mean they were dropped.
  EXPECT_EQ(SetColumnEdit(1, 0, 0x7F), 1);
  EXPECT_EQ(list->State().columns[1].editFlags, 0u) << "mode 0 clears the flags";
}

TEST_F(TreeListEditing, ModesWithoutAnEditorTakeTheNextChoiceOrTickTheCell) {
  static const char kChoices[] = "Low|Medium|High";
  ASSERT_EQ(SetColumnEdit(1, 4, 0, kChoices), 1);
  ASSERT_EQ(SetColumnEdit(2, 6, 0), 1);
  struct Case {
    const char* before;
    const char* after;
  };
  // Each press takes the entry after the matching one, and "High" wraps round to "Low". A text
  // that matches nothing gives the first entry. Matching heeds case: "low" is no match and becomes
  // "Low", where a match would have given "Medium".
  for (const Case& c : {Case{"Low", "Medium"}, Case{"High", "Low"}, Case{"", "Low"}, Case{"low", "Low"}}) {
    SCOPED_TRACE(c.before);
    SetCellText(rows[0], 1, c.before);
    CaretOn(rows[0], 1);
    // Cleared after the caret has moved, so the counts below cover the Return key alone.
    edits.clear();
    Return();
    EXPECT_EQ(Text(rows[0], 1), c.after);
    ASSERT_EQ(Of(TLN_CELLCHOICECHANGED).size(), 1u);
    EXPECT_EQ(Of(TLN_CELLCHOICECHANGED)[0].text, c.after);
    EXPECT_EQ(Of(TLN_CELLCHOICECHANGED)[0].column, 1);
  }
  EXPECT_EQ(window.created, 0) << "mode 4 opens no editor";

  // Mode 6: image 1 and 2 alternate; bit check boxes flip bit 0x1000, so a ticked 2 becomes 3.
  CaretOn(rows[1], 2);
  for (const auto& [bits, before, after] : {std::tuple{false, 0x1000u, 0x2000u}, std::tuple{false, 0x2000u, 0x1000u},
                                           std::tuple{true, 0x2000u, 0x3000u}}) {
    SCOPED_TRACE(before);
    // The first argument names the bit to change and the second gives its new value, so each case
    // sets or clears the style afresh.
    Send(TVM_SETEXTENDEDSTYLE, TLS_EX_BITCHECKBOX, bits ? platform::DWORD{TLS_EX_BITCHECKBOX} : 0);
    SetCellState(rows[1], 2, before);
    edits.clear();
    Return();
    EXPECT_EQ(CellState(rows[1], 2) & 0xF000, after);
    ASSERT_EQ(Of(TLN_CELLSTATECHANGED).size(), 1u);
    EXPECT_EQ(Of(TLN_CELLSTATECHANGED)[0].state & 0xF000, after);
  }

  // With flag 0x20 a locked cell ignores every trigger.
  ASSERT_EQ(SetColumnEdit(2, 6, kEditLocks), 1);
  // 0x8000 is the lock bit and 0x1000 the tick, 0x9000 together. Bit check boxes are still on from
  // the last case, so an unlocked cell would have flipped to 0x8000.
  SetCellState(rows[1], 2, 0x8000 | 0x1000);
  edits.clear();
  Return();
  EXPECT_TRUE(edits.empty());
  EXPECT_EQ(CellState(rows[1], 2) & 0xF000, 0x9000u);
}

TEST_F(TreeListEditing, ChoiceListsOpenWithTheCurrentEntrySelected) {
  static const char kChoices[] = "Low|Medium|High";
  ASSERT_EQ(SetColumnEdit(1, 3, 0, kChoices), 1);
  struct Case {
    const char* text;
    int selected;
  };
  // "Medium" is entry 1. "Other" is not in the list, and mode 3 then falls back to entry 0.
  for (const Case& c : {Case{"Medium", 1}, Case{"Other", 0}}) {
    SCOPED_TRACE(c.text);
    SetCellText(rows[0], 1, c.text);
    CaretOn(rows[0], 1);
    Return();
    EXPECT_EQ(window.kind, kDropDownList);
    EXPECT_EQ(window.choices, (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(window.selected, c.selected);
    // Closes the editor, so that the next case opens a new one from the new cell text.
    Send(WM_COMMAND, Command(kEditorEscape), kEditor);
  }
  // An array list ends at its count; mode 2 selects nothing without a match.
  static const char* const kArray[] = {"one", "two", "three"};
  // The count 2 cuts off "three". The caret is still on the cell that holds "Other", which matches
  // neither remaining entry, hence the selection of -1 below.
  ASSERT_EQ(SetColumnEdit(1, 2, kEditChoiceArray, reinterpret_cast<const char*>(kArray), 2), 1);
  Return();
  EXPECT_EQ(window.kind, kDropDown);
  EXPECT_EQ(window.choices, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(window.selected, -1);
}

TEST_F(TreeListEditing, AnEditEndsByReturnEscapeOrTheParentsAnswer) {
  // The first argument is the column to edit, and the answer is the editor's handle.
  ASSERT_EQ(Send(TVM_EDITLABEL, 1, rows[0]), static_cast<LRESULT>(kEditor));
  EXPECT_EQ(Send(TVM_GETEDITCONTROL), static_cast<LRESULT>(kEditor));
  ASSERT_TRUE(window.shown);
  ASSERT_EQ(Of(TVN_BEGINLABELEDIT).size(), 1u);
  EXPECT_EQ(Of(TVN_BEGINLABELEDIT)[0].column, 1);
  // A text far beyond the old 259-byte buffers is kept whole.
  const std::string longText(700, 'x');
  TypeInEditor(longText);
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_FALSE(window.shown);
  EXPECT_EQ(Text(rows[0], 1), longText);
  ASSERT_EQ(Of(TVN_ENDLABELEDIT).size(), 1u);
  // The lowest bit, TVIF_TEXT, says that a text comes with the record: 0x801D here against 0x801C
  // after Escape below. Bit 0x20000000 marks a text that was changed.
  EXPECT_EQ(Of(TVN_ENDLABELEDIT)[0].mask, 0x801Du | 0x20000000u | 0x10000000u);
  EXPECT_EQ(Of(TVN_ENDLABELEDIT)[0].text, longText);

  // The parent's 1 keeps the old text; Escape writes nothing and says so without a text.
  rejectEnd = 1;
  Send(TVM_EDITLABEL, 0, rows[1]);
  TypeInEditor("renamed");
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_EQ(Text(rows[1]), "second");
  rejectEnd = 0;
  edits.clear();
  Send(TVM_EDITLABEL, 0, rows[1]);
  TypeInEditor("renamed");
  Send(WM_COMMAND, Command(kEditorEscape), kEditor);
  EXPECT_EQ(Text(rows[1]), "second");
  ASSERT_EQ(Of(TVN_ENDLABELEDIT).size(), 1u);
  EXPECT_EQ(Of(TVN_ENDLABELEDIT)[0].mask & 0xFFFF, 0x801Cu);
  // A lost focus commits; TVM_ENDEDITLABELNOW ends an edit either way.
  Send(TVM_EDITLABEL, 0, rows[2]);
  TypeInEditor("lost");
  Send(WM_COMMAND, Command(EN_KILLFOCUS), kEditor);
  EXPECT_EQ(Text(rows[2]), "lost");
  Send(TVM_EDITLABEL, 0, rows[2]);
  TypeInEditor("now");
  // A nonzero argument cancels the edit, so "lost" stays; 0 commits it, so the second try writes
  // "now".
  Send(TVM_ENDEDITLABELNOW, 1);
  EXPECT_EQ(Text(rows[2]), "lost");
  Send(TVM_EDITLABEL, 0, rows[2]);
  TypeInEditor("now");
  Send(TVM_ENDEDITLABELNOW, 0);
  EXPECT_EQ(Text(rows[2]), "now");

  // A refused begin leaves no editor shown; without TVS_EDITLABELS nothing opens.
  refuseBegin = 1;
  EXPECT_EQ(Send(TVM_EDITLABEL, 0, rows[0]), 0);
  EXPECT_FALSE(window.shown);
  // Reset before the style is taken away, so the next 0 comes from the missing style and not from
  // the parent.
  refuseBegin = 0;
  // Holds the old style first and the new one second; the new one lacks TVS_EDITLABELS.
  STYLESTRUCT style{kTreeStyle | TVS_EDITLABELS, kTreeStyle};
  Send(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&style));
  EXPECT_EQ(Send(TVM_EDITLABEL, 0, rows[0]), 0);
}

TEST_F(TreeListEditing, ReturnWithFlagOneMovesOnOnlyAfterAChange) {
  ASSERT_EQ(SetColumnEdit(1, 1, kEditReturnMovesOn), 1);
  SetCellText(rows[0], 1, "same");
  CaretOn(rows[0], 1);
  Return();
  ASSERT_TRUE(window.shown);
  EXPECT_EQ(window.text, "same");
  // Ends the edit without an EN_CHANGE, so the control has no changed text to write and no reason
  // to move on.
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_EQ(Caret(), rows[0]) << "an unchanged text is not written and the caret stays";
  Return();
  TypeInEditor("changed");
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_EQ(Text(rows[0], 1), "changed");
  EXPECT_EQ(Caret(), rows[1]);
  // Moving on goes down one row and stays in the same column.
  EXPECT_EQ(list->State().caretColumn, 1);
}

TEST_F(TreeListEditing, TypingDoubleClicksAndIconClicksStartEdits) {
  ASSERT_EQ(SetColumnEdit(1, 1, 0), 1);
  CaretOn(rows[0], 1);
  // A space (below '0') neither edits nor searches; a letter opens the editor with itself.
  Send(WM_CHAR, ' ', 1);
  EXPECT_EQ(window.created, 0);
  EXPECT_EQ(Caret(), rows[0]);
  // "third" starts with this letter, so an incremental search would have moved the caret to
  // rows[2]. The editor opens on the empty cell first and is then passed the character.
  Send(WM_CHAR, 't', 1);
  ASSERT_TRUE(window.shown);
  EXPECT_EQ(window.text, "t");
  EXPECT_EQ(Caret(), rows[0]) << "no search";
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_EQ(Text(rows[0], 1), "t");
  // The test sends no EN_CHANGE here, so the change bit must come from the character that opened
  // the editor.
  EXPECT_EQ(Of(TVN_ENDLABELEDIT).back().mask & 0x20000000u, 0x20000000u) << "typing counts as a change";

  // A double click on the tree column's label with flag 0x02 edits instead of expanding.
  Insert("child", rows[0]);
  ASSERT_EQ(SetColumnEdit(0, 1, kEditOnDoubleClick), 1);
  const int labelX = list->State().indent * 2 + 6;
  Send(WM_LBUTTONDOWN, 0, At(labelX, RowMiddle(0)));
  Send(WM_LBUTTONUP, 0, At(labelX, RowMiddle(0)));
  // Windows reports the second press of a double click as WM_LBUTTONDBLCLK, after a full first
  // click.
  Send(WM_LBUTTONDBLCLK, 0, At(labelX, RowMiddle(0)));
  EXPECT_TRUE(window.shown);
  EXPECT_EQ(State(rows[0]) & TVIS_EXPANDED, 0u);
  Send(WM_COMMAND, Command(kEditorEscape), kEditor);

  // Mode 7: a click on the check box (flag 0x40) ticks it, Ctrl+Return too, Return edits.
  ASSERT_EQ(SetColumnEdit(2, 7, kEditOnIconClick), 1);
  const int checkX = list->State().columnX[2] + 3;
  Send(WM_LBUTTONDOWN, 0, At(checkX, RowMiddle(1)));
  Send(WM_LBUTTONUP, 0, At(checkX, RowMiddle(1)));
  EXPECT_EQ(CellState(rows[1], 2) & 0xF000, 0x1000u);
  // The click left the caret on this cell, so Ctrl+Return acts on it and moves its image from 1 to
  // 2.
  window.control = true;
  Return();
  // Released before the next Return, which would otherwise tick the cell again and open no editor.
  window.control = false;
  EXPECT_EQ(CellState(rows[1], 2) & 0xF000, 0x2000u);
  const int shownBefore = window.created;
  Return();
  EXPECT_EQ(window.created, shownBefore + 1);
  EXPECT_EQ(window.kind, kEditBox);
}

TEST_F(TreeListEditing, DeletingWhatIsEditedEndsTheEditSafely) {
  Send(TVM_EDITLABEL, 1, rows[0]);
  Send(TVM_DELETEITEM, 0, rows[0]);
  EXPECT_FALSE(window.shown) << "the edit of a deleted item is cancelled at once";
  // A command that arrives late from the cancelled editor must find no edit to finish; the other
  // two rows remain.
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_EQ(Send(TVM_GETCOUNT), 2);

  Send(TVM_EDITLABEL, 2, rows[1]);
  Send(TLM_DELETECOLUMN, 2);
  EXPECT_FALSE(window.shown) << "and so is the edit of a deleted column";

  // A parent that deletes everything while an edit ends gets no text written anywhere.
  Send(TVM_EDITLABEL, 1, rows[1]);
  TypeInEditor("gone");
  // Replaces the fixture's reaction, so edits records nothing from here on. The items vanish
  // inside the end notification, before the control has written the new text.
  parent.react = [this](NMHDR* record) -> LRESULT {
    if (record->code == TVN_ENDLABELEDIT) Send(TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT));
    return 0;
  };
  Send(WM_COMMAND, Command(kEditorReturn), kEditor);
  EXPECT_EQ(Send(TVM_GETCOUNT), 0);
  parent.react = nullptr;
}

TEST_F(TreeListEditing, TheTipGoesWhileEditingWithoutTipsOrWhenDisabled) {
  EXPECT_EQ(Send(TVM_GETTOOLTIPS), static_cast<LRESULT>(kTip));
  // 60 characters at 7 pixels are 420 pixels wide, far more than the 100-pixel column, so the
  // cell's text is cut and earns a tip.
  const std::string cut(60, 'w');
  SetCellText(rows[0], 1, cut.c_str());
  const LPARAM onCell = At(list->State().columnX[1] + 10, RowMiddle(0));
  const LPARAM away = At(5, RowMiddle(6));
  // Leaves the cell before entering it again, because moving about on the same text does not ask
  // for the tip anew. Row 6 lies below the three rows.
  const auto hover = [&] {
    Send(WM_MOUSEMOVE, 0, away);
    Send(WM_MOUSEMOVE, 0, onCell);
    return window.tip;
  };
  ASSERT_EQ(hover(), cut);

  // Edits another row than the one hovered over, so the tip is held back by the open editor and
  // not by the cell being edited.
  Send(TVM_EDITLABEL, 1, rows[1]);
  EXPECT_EQ(window.tip, "") << "an opening editor hides the tip";
  EXPECT_EQ(hover(), "") << "and no tip shows over it";
  Send(WM_COMMAND, Command(kEditorEscape), kEditor);
  ASSERT_EQ(hover(), cut);

  Send(WM_ENABLE, FALSE);
  EXPECT_EQ(window.tip, "");
  EXPECT_EQ(hover(), "");
  Send(WM_ENABLE, TRUE);
  ASSERT_EQ(hover(), cut);

  STYLESTRUCT style{kTreeStyle | TVS_EDITLABELS, kTreeStyle | TVS_EDITLABELS | TVS_NOTOOLTIPS};
  Send(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&style));
  EXPECT_EQ(window.tip, "");
  EXPECT_EQ(hover(), "");
  // The last new style becomes the old one. The right side is built in full before the assignment,
  // so reading style there is sound.
  style = STYLESTRUCT{style.styleNew, kTreeStyle | TVS_EDITLABELS};
  Send(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&style));
  ASSERT_EQ(hover(), cut);

  // Without a tooltip window the tips go nowhere.
  EXPECT_EQ(Send(TVM_SETTOOLTIPS, 0), static_cast<LRESULT>(kTip));
  EXPECT_EQ(window.tip, "");
  EXPECT_EQ(hover(), "");
  EXPECT_EQ(Send(TVM_SETTOOLTIPS, kTip), 0);
  EXPECT_EQ(hover(), cut);
}

}  // namespace
}  // namespace harrowg9
