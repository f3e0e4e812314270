// The message interface: limits of the appearance messages, colour slots, image lists, styles and
// the window messages a control answers.
#include "platform/kernel/message_loop.h"
#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

class TreeListMessages : public TreeListTest {};

TEST_F(TreeListMessages, IndentAndItemHeightAreClampedAndAnswerTheOldValue) {
  // The setter answers the value it replaces: first the default 19, then 5, to which the 2 was
  // raised. The range is 5 to 64.
  EXPECT_EQ(Send(TVM_SETINDENT, 2), 19);
  EXPECT_EQ(Send(TVM_GETINDENT), 5);
  EXPECT_EQ(Send(TVM_SETINDENT, 100), 5);
  EXPECT_EQ(Send(TVM_GETINDENT), 64);

  struct Case {
    int asked;
    DWORD exStyle;
    int expected;
  };
  // The range is 1 to 256, and -6 ends at the upper limit, not the lower. An odd height above 1 is
  // rounded down, 17 to 16, unless TLS_EX_ODDHEIGHT is set.
  const std::vector<Case> cases = {
      {0, 0, 1}, {301, 0, 256}, {17, 0, 16}, {17, TLS_EX_ODDHEIGHT, 17}, {-6, 0, 256}, {40, 0, 40},
  };
  for (const Case& height : cases) {
    SCOPED_TRACE(height.asked);
    // Mask 0 replaces the whole extended style, so the odd-height bit of one case does not last
    // into the next.
    Send(TVM_SETEXTENDEDSTYLE, 0, height.exStyle);
    // Read after the style change, because the style can itself change the height.
    const LRESULT previous = Send(TVM_GETITEMHEIGHT);
    EXPECT_EQ(Send(TVM_SETITEMHEIGHT, static_cast<WPARAM>(height.asked)), previous);
    EXPECT_EQ(Send(TVM_GETITEMHEIGHT), height.expected);
  }
  // -1: automatic again, from the font (13 + 2).
  Send(TVM_SETITEMHEIGHT, static_cast<WPARAM>(-1));
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 15);
}

TEST_F(TreeListMessages, AutomaticItemHeightMakesRoomForImagesGridAndEvenRows) {
  measurer.lists[50] = ImageSize{16, 15};
  Recreate(kTreeStyle | TVS_NONEVENHEIGHT);
  Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 50);
  // The 15 pixel images need 15 + 2 = 17, which this style raises to 18. With grid lines it is 17
  // + 1 = 18, already even, so the height stays the same.
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 18);
  Send(TVM_SETEXTENDEDSTYLE, TLS_EX_GRIDLINES, TLS_EX_GRIDLINES);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 18);

  Recreate(kTreeStyle | TVS_CHECKBOXES);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 18);
  const auto checkBoxes = static_cast<ImageListHandle>(Send(TVM_GETIMAGELIST, TVSIL_STATE));
  EXPECT_NE(checkBoxes, 0u);
  // The state image index sits in bits 12 to 15, so 0x1000 is image 1, the clear box a new item
  // starts with.
  EXPECT_EQ(State(Insert("new")) & TVIS_STATEIMAGEMASK, 0x1000u);
  // The control made the check box list itself and has to destroy it when it goes. The measurer
  // outlives the control and keeps the record.
  list.reset();
  EXPECT_EQ(measurer.destroyed, std::vector<ImageListHandle>{checkBoxes});
}

TEST_F(TreeListMessages, ColourSlotsFollowTheSystemUntilSetAndRefuseSlotsPastFifteen) {
  // The tooltip background now equals the white window, so taken as it is it would make odd and
  // even rows look alike.
  measurer.systemColours[static_cast<int>(SystemColour::InfoBackground)] = 0xFFFFFF;
  Recreate(kTreeStyle);
  // Odd rows would look like even ones: a little less blue.
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 1), 0xF7FFFF);
  // Slot 8 mixes seven parts of the odd-row colour with one part of the highlight. The mask drops
  // the bits a shift pushes into the neighbouring channel. The channels F7 FF FF become 30, 31, 31
  // and D7 78 00 become 26, 15, 0, which gives 236, 232, 217, or 0xECE8D9. A channel reaches 31 *
  // 8 = 248 at most, so none carries over.
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 8), static_cast<LRESULT>(((0xF7FFFFu >> 3) & 0x1F1F1F) * 7 + ((0xD77800u >> 3) & 0x1F1F1F)));
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 12), 0xEFEFEF);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 15), 0xE3E3E3);
  EXPECT_EQ(Send(TVM_GETTEXTCOLOR), 0x000000);

  // The slots run from 0 to 15; 16 is the first one refused, for writing and reading alike.
  EXPECT_EQ(Send(TVM_SETBKCOLOR, 16, 0x123456), -1);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 16), -1);
  EXPECT_EQ(Send(TVM_SETBKCOLOR, 2, 0x00FF00), 0xFFFFFF);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 2), 0x00FF00);
  // The odd rows' default now derives from the green even rows: far enough apart.
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 1), 0xFFFFFF);
  EXPECT_EQ(Send(TVM_SETTEXTCOLOR, 0, 0x0000FF), 0x000000);

  measurer.systemColours[static_cast<int>(SystemColour::Window)] = 0x202020;
  measurer.systemColours[static_cast<int>(SystemColour::WindowText)] = 0xEEEEEE;
  // The control takes in the new system colours with this message. Slot 2 and the text colour were
  // set by the application and keep their values.
  Send(WM_SYSCOLORCHANGE);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 0), 0x202020);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 2), 0x00FF00);
  EXPECT_EQ(Send(TVM_GETTEXTCOLOR), 0x0000FF);
  // -1 gives the slot back to the system.
  EXPECT_EQ(Send(TVM_SETBKCOLOR, 2, -1), 0x00FF00);
  // The freed slot follows the present window colour, not the white it showed before it was set.
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 2), 0x202020);
  Send(TVM_SETTEXTCOLOR, 0, -1);
  EXPECT_EQ(Send(TVM_GETTEXTCOLOR), 0xEEEEEE);
}

// A desktop whose tooltips are dark under dark text on light windows: odd rows, and selected rows
// tinted from them, keep to the window's side and their text stays readable.
TEST_F(TreeListMessages, DarkInfoBackgroundUnderDarkTextLeavesTheRowsLight) {
  measurer.systemColours[static_cast<int>(SystemColour::InfoBackground)] = 0x1E1E1E;
  Recreate(kTreeStyle);
  // 0x1E1E1E is far from the white window but on the dark side, so the slot falls back to the same
  // slightly yellowed white as when both colours are equal.
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 1), 0xF7FFFF);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 8), static_cast<LRESULT>(((0xF7FFFFu >> 3) & 0x1F1F1F) * 7 + ((0xD77800u >> 3) & 0x1F1F1F)));
  // Under light text on dark windows the same tooltips stand apart as they are.
  measurer.systemColours[static_cast<int>(SystemColour::Window)] = 0x303030;
  measurer.systemColours[static_cast<int>(SystemColour::WindowText)] = 0xEEEEEE;
  Send(WM_SYSCOLORCHANGE);
  EXPECT_EQ(Send(TVM_GETBKCOLOR, 1), 0x1E1E1E);
}

TEST_F(TreeListMessages, ImageListsAreTakenWithTheirSizesAndCellsFollowTheNormalList) {
  measurer.lists[60] = ImageSize{20, 20};
  measurer.lists[61] = ImageSize{24, 24};
  EXPECT_EQ(Send(TVM_SETIMAGELIST, TVSIL_NORMAL, 60), 0);
  // Cells without a list of their own borrow the normal one. A list set with TLSIL_CELLS takes
  // over, and setting 0 returns them to the normal list.
  EXPECT_EQ(list->State().cellImages, 60u);
  EXPECT_EQ(list->State().cellImageWidth, 20);
  // The 20 pixel images plus 2.
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 22);
  EXPECT_EQ(Send(TVM_SETIMAGELIST, TLSIL_CELLS, 61), 60);
  EXPECT_EQ(list->State().cellImageWidth, 24);
  EXPECT_EQ(Send(TVM_GETIMAGELIST, TLSIL_CELLS), 0);
  EXPECT_EQ(Send(TVM_GETIMAGELIST, TVSIL_NORMAL), 60);
  Send(TVM_SETIMAGELIST, TLSIL_CELLS, 0);
  EXPECT_EQ(list->State().cellImages, 60u);
  EXPECT_EQ(Send(TVM_SETIMAGELIST, 9, 61), 0);
  // The application's lists stay the application's.
  Send(TVM_SETIMAGELIST, TLSIL_CELLS, 61);
  list.reset();
  EXPECT_TRUE(measurer.destroyed.empty());
}

TEST_F(TreeListMessages, ExtendedStyleWithoutAMaskReplacesEveryBit) {
  // Unlike the indent and height setters this message answers the new style, not the one it
  // replaces.
  EXPECT_EQ(Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_GRIDLINES | TLS_EX_FULLROWHILITE),
            static_cast<LRESULT>(TLS_EX_GRIDLINES | TLS_EX_FULLROWHILITE));
  // Bits outside the mask are ignored: TLS_EX_NOSEARCH is asked for but not taken, and the two
  // earlier bits stay.
  EXPECT_EQ(Send(TVM_SETEXTENDEDSTYLE, TLS_EX_MULTISELECT, TLS_EX_MULTISELECT | TLS_EX_NOSEARCH),
            static_cast<LRESULT>(TLS_EX_GRIDLINES | TLS_EX_FULLROWHILITE | TLS_EX_MULTISELECT));
  EXPECT_EQ(Send(TVM_SETEXTENDEDSTYLE, 0, TLS_EX_GRIDLINES), static_cast<LRESULT>(TLS_EX_GRIDLINES));
  EXPECT_EQ(Send(TVM_GETEXTENDEDSTYLE), static_cast<LRESULT>(TLS_EX_GRIDLINES));
  // The grid line adds a pixel to every row.
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 16);
}

TEST_F(TreeListMessages, DialogCodeWantsTheMessageOnlyForReturnPressed) {
  struct Case {
    UINT message;
    WPARAM key;
    LRESULT expected;
  };
  // Return pressed is claimed whole, since a dialog would otherwise use it to press its default
  // button. Other messages get the answer for arrows and characters.
  for (const Case& key : std::vector<Case>{{WM_KEYDOWN, VK_RETURN, DLGC_WANTMESSAGE},
                                           {WM_KEYDOWN, 0x41, DLGC_WANTARROWS | DLGC_WANTCHARS},
                                           {WM_KEYUP, VK_RETURN, DLGC_WANTARROWS | DLGC_WANTCHARS}}) {
    MSG msg;
    msg.message = key.message;
    msg.wParam = key.key;
    EXPECT_EQ(Send(WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&msg)), key.expected);
  }
  // The message may come without an MSG, so lParam 0 must not be followed as a pointer.
  EXPECT_EQ(Send(WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  EXPECT_EQ(Send(WM_KEYUP, VK_RETURN), 1);
  EXPECT_EQ(Send(WM_CUT), 0);
}

TEST_F(TreeListMessages, FocusIsToldToTheParentWithTheControlsWindowAndId) {
  Send(WM_SETFOCUS);
  EXPECT_TRUE(list->State().focused);
  Send(WM_KILLFOCUS);
  EXPECT_FALSE(list->State().focused);
  ASSERT_EQ(parent.Codes(), (std::vector<UINT>{NM_SETFOCUS, NM_KILLFOCUS}));
  // A parent with several children tells them apart by these two fields.
  EXPECT_EQ(parent.notices[0].from, kWindow);
  EXPECT_EQ(parent.notices[0].id, kChildId);
}

TEST_F(TreeListMessages, StyleChangesRebuildTheCheckBoxesAndTheEnabledState) {
  // The members are the old style and the new one. The control is told of the change by message
  // alone, as no real window keeps its style.
  STYLESTRUCT change{kTreeStyle, kTreeStyle | TVS_CHECKBOXES};
  Send(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
  EXPECT_NE(Send(TVM_GETIMAGELIST, TVSIL_STATE), 0);
  EXPECT_EQ(Send(TVM_GETITEMHEIGHT), 18);
  // The previous new style becomes the old one, so this message describes exactly the removal of
  // the check boxes.
  change = STYLESTRUCT{change.styleNew, kTreeStyle};
  Send(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&change));
  EXPECT_EQ(Send(TVM_GETIMAGELIST, TVSIL_STATE), 0);
  // The control's own list is destroyed as soon as the style goes, not just when the control does.
  EXPECT_EQ(measurer.destroyed.size(), 1u);

  Send(WM_ENABLE, FALSE);
  EXPECT_FALSE(list->State().enabled);
  // The enabled state is kept twice, as a flag and as WS_DISABLED in the style, and the two have
  // to agree.
  EXPECT_NE(list->State().style & WS_DISABLED, 0u);
  Send(WM_ENABLE, TRUE);
  EXPECT_TRUE(list->State().enabled);
}

TEST_F(TreeListMessages, WithoutAWindowEditingAndTipsAnswerTheirFailureValue) {
  // A valid handle, so the 0 from TVM_EDITLABEL cannot be blamed on a missing item.
  const HTREEITEM item = Insert("item");
  for (UINT message : std::vector<UINT>{TVM_EDITLABEL, TVM_GETEDITCONTROL,
                       TVM_GETTOOLTIPS, TLM_SETCOLUMNEDIT, TLM_SETCHOICEIMAGEBASE}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(Send(message, 0, static_cast<LPARAM>(item)), 0);
  }
}

}  // namespace
}  // namespace harrowg9
