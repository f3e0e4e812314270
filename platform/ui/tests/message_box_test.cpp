/*
 * Checks the pure helpers behind message boxes: the type bits decoded into buttons and a default,
 * the names of result codes, and the folding of text into one line.
 */
#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MessageBoxTest, TypeBitsChooseButtonsAndDefault) {
  struct Case {
    UINT type;
    std::vector<int> buttons;
    int defaultButton;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO},
      {MB_YESNO | MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST, {IDYES, IDNO}, IDYES},
      {MB_RETRYCANCEL | MB_ICONERROR, {IDRETRY, IDCANCEL}, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, IDCONTINUE},
      // A default past the buttons shown falls back to the first; an unknown set shows OK.
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},
      {MB_OK | MB_DEFBUTTON4, {IDOK}, IDOK},
      {0x7 | MB_ICONINFORMATION, {IDOK}, IDOK},
  };
  // Icon, foreground and topmost bits are mixed into several rows because they must not disturb
  // the decoding. The trace prints the type, since a failing row could not be told from the
  // others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(MessageBoxButtons(c.type), c.buttons);
    EXPECT_EQ(MessageBoxDefaultButton(c.type), c.defaultButton);
  }
}

TEST(MessageBoxTest, ResultCodesKeepTheirNumbers) {
  // Callers may compare or store the plain numbers, so the values themselves are pinned.
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO}),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(ButtonName(IDNO), "No");
  // An id without a name is shown by its number.
  EXPECT_EQ(ButtonName(100), "#100");
}

TEST(MessageBoxTest, OneLineJoinsLinesWithSingleBlanks) {
  // The run of four line-break characters becomes one blank; breaks at either end vanish.
  EXPECT_EQ(OneLine("Task Exists\r\n\r\nThe task \"a\" exists."), "Task Exists The task \"a\" exists.");
  EXPECT_EQ(OneLine("\nbody\n"), "body");
  EXPECT_EQ(OneLine("plain"), "plain");
}

}  // namespace
}  // namespace platform
