#pragma once
// The edit settings of a column (TLM_SETCOLUMNEDIT): its flags, what starts an edit, and the
// choice list a mode cycles through or a combo box offers.
#include <string>
#include <vector>

#include "controls/tree_list_records.h"
#include "platform/base/win_types.h"

namespace harrowg9 {

// Edit flags.
enum : platform::UINT {
  kEditReturnMovesOn = 0x01,  // VK_RETURN commits and moves to the next row
  kEditOnDoubleClick = 0x02,
  kEditWholeCell = 0x04,
  kEditChoiceArray = 0x08,  // the choices are an array of string pointers, else one split string
  kEditNotByTyping = 0x10,
  kEditLocks = 0x20,  // items and cells whose state has kEditLockedState are not editable
  kEditOnIconClick = 0x40,
};
constexpr platform::UINT kEditLockedState = 0x8000;

// What starts an edit beside VK_RETURN and a typed character.
constexpr platform::UINT kEditByIcon = 0xFEDB;  // a click on the cell's icon, or Ctrl+VK_RETURN
constexpr platform::UINT kEditByDoubleClick = 0xFEDC;

// Editor kinds.
constexpr int kEditBox = 0;
constexpr int kDropDown = 1;
constexpr int kDropDownList = 2;

// Modes that take a typed character as the start of an edit: 1, 2, 5 and 7.
bool ModeAcceptsTyping(int mode);
// Modes 6 and 7: the cell is a check box.
inline bool IsCheckBoxMode(int mode) { return mode >= 6; }

// The column's choices in order: at most choiceCount entries (1024 when 0); an array ends at a
// null pointer, a string's entries longer than 255 characters are cut.
std::vector<std::string> ColumnChoices(const TreeListColumn& column);
// The index of the choice after the one equal to text (case-sensitive), wrapping to the first;
// the first for no match or an empty text; -1 without choices.
int NextChoiceIndex(const std::vector<std::string>& choices, const std::string& text);
// The index of the choice equal to text; -1 for none.
int ChoiceIndexOf(const std::vector<std::string>& choices, const std::string& text);
// The choice an edited text names, for its image: in a string list the first entry the text
// begins with, in an array the last entry equal to it; -1 for none.
int ChoiceNamedBy(const TreeListColumn& column, const std::vector<std::string>& choices, const std::string& text);

}  // namespace harrowg9
