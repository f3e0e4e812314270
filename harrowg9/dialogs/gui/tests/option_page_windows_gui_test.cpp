// The option pages' windows inside the options sheet: what each page shows and what OK stores
// after a user's clicks.
#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/listctrl.h>

#include <memory>
#include <optional>
#include <variant>

#include "common/shell_folders.h"
#include "harrowg9/core/preview_options.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/config_extract_page.h"
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_ftp2.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/config_preview_page.h"
#include "harrowg9/dialogs/config_restore_page.h"
#include "harrowg9/dialogs/notification_page.h"
#include "hgtest/test_root.h"
#include "option_sheet_fixture.h"
#include "platform/base/display_path.h"
#include "platform/base/state_root.h"
#include "platform/gui/testing/dialog_answerer.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/ui/log_font.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace settings;
using platform::IDOK;

// With a disc target the stored 2 is not shown as it stands: the direct-write button 8814 is
// hidden, 1016 is ticked in its place, and OK writes 1 both to the setting and to the page.
TEST_F(OptionSheetTest, ADiscTargetShowsTemporaryForDirectWriteHidesDirectWriteAndOkStoresIt) {
  WriteSetting(kUseTemporary, 2);
  CConfigCompressPage page(1, 0);
  // Must be set before the sheet runs, since the page's window is built from it.
  page.m_bDiscOrRemovableTarget = 1;
  RunSheet({&page}, [&](wxDialog& dialog) {
    EXPECT_TRUE(Checked(dialog, 1016));
    EXPECT_FALSE(Control(dialog, 8814)->IsShown());
    EXPECT_TRUE(Control(dialog, 1015)->IsShown());
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSetting(kUseTemporary), 1);
  EXPECT_EQ(page.m_nTempFileMode, 1);
}

// The compression level's field stands at its own height beside its arrows, so its number
// reads whole on the screen.
TEST_F(OptionSheetTest, TheCompressionLevelReadsWholeBesideItsArrows) {
  if (!hgtest::HaveProgram("tesseract")) GTEST_SKIP() << "tesseract reads the screen";
  WriteSetting(kCompressionLevel, 7);
  CConfigCompressPage page(1, 0);
  std::string read;
  RunSheet({&page}, [&](wxDialog& dialog) {
    wxWindow* label = Control(dialog, 1045);
    wxWindow* level = Control(dialog, 1025);
    wxWindow* arrows = Control(dialog, 1033);
    ASSERT_TRUE(label && level && arrows);
    // A control lower than its best size would cut off its digits or arrows.
    EXPECT_GE(level->GetSize().y, level->GetBestSize().y);
    EXPECT_GE(arrows->GetSize().y, arrows->GetBestSize().y);
    // The picture is taken from the screen, so the field must be visible and Update must have
    // painted what is pending before the capture.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return level->IsShownOnScreen(); }));
    dialog.Update();
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
    const wxPoint origin = dialog.GetScreenPosition();
    const wxRect row = label->GetScreenRect().Union(level->GetScreenRect()).Union(arrows->GetScreenRect());
    // Taking off the dialog's origin turns screen positions into positions in the picture. The
    // corner moves out by 4 pixels and the size grows by 8, which leaves a margin of 4 on each
    // side.
    wxRect crop(row.GetTopLeft() - origin - wxPoint(4, 4), row.GetSize() + wxSize(8, 8));
    // GetSubImage needs a rectangle that lies wholly inside the image, and the margin may reach
    // past its edge.
    crop.Intersect(wxRect(shot.GetSize()));
    read = hgtest::ReadText(shot.GetSubImage(crop));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_NE(read.find("level: 7"), std::string::npos) << read;
}

// Both kinds of task start with kVSS at 1 and get the same click on the silent box 1050. Both end
// with kNoProgress at 1, but the system state task also has its kVSS put to 0.
TEST_F(OptionSheetTest, SilentBackupTurnsNoProgressOnAndASystemStateTaskHidesMoveAndOpenFiles) {
  for (const int systemState : {0, 1}) {
    // The OK of the first round wrote to the store, so the second has to start from an empty one.
    Clear();
    WriteSetting(kVSS, 1);
    CConfigAdvancedPage page(1, 0);
    page.m_bSystemStateTask = systemState;
    RunSheet({&page}, [&](wxDialog& dialog) {
      // These three show only for an ordinary task; the ones in the next loop are hidden in both
      // rounds.
      for (const int id : {1019, 1021, 8822}) EXPECT_EQ(Control(dialog, id)->IsShown(), !systemState) << id;
      for (const int id : {1022, 1047, 1048, 1049, 1020}) EXPECT_FALSE(Control(dialog, id)->IsShown()) << id;
      EXPECT_TRUE(Press(dialog, 1050));
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    });
    EXPECT_EQ(ReadSetting(kNoProgress), 1) << systemState;
    EXPECT_EQ(ReadSetting(kVSS), systemState ? 0 : 1);
  }
}

// Starts with the empty-folders box 8840 ticked. Choosing 1000 clears and disables it, and
// choosing 1002 enables it again without bringing the tick back, so the stored 1 ends as 0.
TEST_F(OptionSheetTest, TheNoFolderNamesChoiceClearsAndDisablesEmptyFoldersAndTheOthersEnableIt) {
  WriteSetting(kIncludeEmptyFolder, 1);
  WriteSetting(kFolderName, 1);
  CConfigFolderPage page(1, 0);
  RunSheet({&page}, [&](wxDialog& dialog) {
    EXPECT_TRUE(Checked(dialog, 8840));
    EXPECT_TRUE(Press(dialog, 1000));
    EXPECT_FALSE(Checked(dialog, 8840));
    EXPECT_FALSE(Control(dialog, 8840)->IsEnabled());
    EXPECT_TRUE(Press(dialog, 1002));
    EXPECT_TRUE(Control(dialog, 8840)->IsEnabled());
    EXPECT_FALSE(Checked(dialog, 8840));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSetting(kFolderName), 2);
  EXPECT_EQ(ReadSetting(kIncludeEmptyFolder), 0);
}

// Changes two pages, visits both so that their values reach the holders, then cancels. Both the
// holders and the store must be as they were before the sheet opened.
TEST_F(OptionSheetTest, CancelPutsBackEveryShownPagesValuesAndStoresNothing) {
  WriteSetting(kNoCompletionMessage, 0);
  WriteSetting(kFolderName, 1);
  WriteSetting(kIncludeEmptyFolder, 1);
  // Taken after the three writes, so that the last comparison finds whatever Cancel might have
  // stored.
  const std::string stored = StoredValues();
  CConfigAdvancedPage advanced(1, 0);
  CConfigFolderPage folder(1, 0);
  RunSheet({&advanced, &folder}, [&](wxDialog& dialog) {
    EXPECT_TRUE(Press(dialog, 1050));
    Select(dialog, "Folder Structures");
    // Leaving the page moved the tick into its holder: Cancel has something to put back.
    EXPECT_EQ(advanced.m_bSilent, 1);
    EXPECT_TRUE(Press(dialog, 1000));
    // Leaving the folder page is what moves its values into its holder, so the two checks below
    // come after this step.
    Select(dialog, "General");
    EXPECT_EQ(folder.m_nFolderNames, 0);
    EXPECT_EQ(folder.m_bIncludeEmptyFolders, 0);
    EXPECT_TRUE(hgtest::PressControl(dialog, platform::IDCANCEL));
  });
  EXPECT_EQ(advanced.m_bSilent, 0);
  EXPECT_EQ(folder.m_nFolderNames, 1);
  EXPECT_EQ(folder.m_bIncludeEmptyFolders, 1);
  EXPECT_EQ(StoredValues(), stored);
}

// Nothing is written beforehand, and none of the three buttons is ticked. OK must not turn that
// into a choice: the setting still reads 3.
TEST_F(OptionSheetTest, TheRestorePageWithoutAChoiceKeepsTheStoredValue) {
  CConfigRestorePage page(1, 0);
  RunSheet({&page}, [&](wxDialog& dialog) {
    for (const int id : {1055, 1056, 1057}) EXPECT_FALSE(Checked(dialog, id)) << id;
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSetting(kRestoreOverwrite), 3);
}

TEST_F(OptionSheetTest, AnEmptyRecipientListRefusesWithItsMessageAndWritesNothing) {
  CNotificationPageS page;
  // Declared outside the sheet, so that the dialogs it recorded can be read after the sheet has
  // closed.
  std::optional<hgtest::DialogAnswerer> answerer;
  RunSheet({&page}, [&](wxDialog& dialog) {
    // Gives the page a changed value, so that the empty store at the end proves the refusal came
    // before any writing.
    Type(dialog, 30006, "Nightly");
    // The message box is modal, so its answer has to be arranged before the press that brings it
    // up.
    answerer.emplace().Press({IDOK});
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  ASSERT_EQ(answerer->Dialogs().size(), 1u);
  EXPECT_NE(answerer->Dialogs()[0].texts.find("Please enter some recipients for the E-mail messages"), std::string::npos);
  EXPECT_TRUE(StoreIsEmpty()) << StoredValues();
}

// The user types the mail server into the "Mail server" group with the keyboard (Tab from
// field to field), clicks TLS, and OK stores it all, the password scrambled.
TEST_F(OptionSheetTest, TheMailServerGroupTakesTypedValuesAndStoresThePasswordScrambled) {
  if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract")) GTEST_SKIP() << "xdotool or tesseract missing";
  CNotificationPageS page;
  std::string read;
  RunSheet({&page}, [&](wxDialog& dialog) {
    // Without a recipient OK would refuse the page and store nothing.
    Type(dialog, 3253, "ann@example.org");
    auto* server = dynamic_cast<wxTextCtrl*>(Control(dialog, 30020));
    auto* password = dynamic_cast<wxTextCtrl*>(Control(dialog, 30023));
    ASSERT_TRUE(server && password);
    // The keys go to whichever window has the focus, so the dialog and then the server field must
    // have it before typing starts.
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    server->SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return server->HasFocus(); }));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 smtp.example.org"));
    // Selects the text already in the port field, so that 465 replaces it and is not added to it.
    ASSERT_TRUE(hgtest::Xdotool("key Tab ctrl+a"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 465"));
    ASSERT_TRUE(hgtest::Xdotool("key Tab"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 ann"));
    ASSERT_TRUE(hgtest::Xdotool("key Tab"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 pa55-w0rd"));
    // The keys arrive through the event loop in the order they were sent, so once the password is
    // whole the fields before it are too.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return password->GetValue() == "pa55-w0rd"; }));
    wxWindow* tls = Control(dialog, 30026);
    // A point 6 pixels from the left edge at half height falls on the box's mark.
    ASSERT_TRUE(hgtest::MouseAt(tls->GetScreenPosition() + wxPoint(6, tls->GetSize().y / 2)));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Checked(dialog, 30026); }));

    dialog.Update();
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
    // The group: from a little above the server field to the bottom of the page.
    wxWindow* panel = ShownPage(dialog);
    const wxPoint pageCorner = panel->GetScreenPosition() - dialog.GetScreenPosition();
    const int top = server->GetScreenPosition().y - dialog.GetScreenPosition().y - 30;
    // The height is the page's bottom edge less top. With the page corner at 40, a page 400 high
    // and top at 240, that is 200.
    wxRect crop(pageCorner.x, top, panel->GetSize().x, pageCorner.y + panel->GetSize().y - top);
    crop.Intersect(wxRect(shot.GetSize()));
    read = hgtest::ReadText(shot.GetSubImage(crop));
    // Kept to look at.
    shot.SaveFile(wxString::FromUTF8(hgtest::Root() + "/notification-page.png"), wxBITMAP_TYPE_PNG);
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  for (const char* shown : {"Mail server", "Server", "smtp.example.org", "Port", "465", "User", "Password", "STARTTLS"})
    EXPECT_NE(read.find(shown), std::string::npos) << shown << " in:\n" << read;
  // The masked field must not show the password in readable form on the screen.
  EXPECT_EQ(read.find("pa55"), std::string::npos) << read;
  EXPECT_EQ(ReadSettingText(kSmtpServer), "smtp.example.org");
  EXPECT_EQ(ReadSetting(kSmtpPort), 465);
  EXPECT_EQ(ReadSetting(kSmtpSecurity), 2);
  EXPECT_EQ(ReadSettingText(kSmtpUser), "ann");
  // Reading through the settings gives the plain password back, so this alone does not show that
  // it was scrambled.
  EXPECT_EQ(ReadSettingText(kSmtpPassword), "pa55-w0rd");
  // Searches the raw store files of the user and of the machine, where the typed text must not
  // appear.
  for (const std::string& hive : {platform::UserConfigDir() + "/HKEY_CURRENT_USER.hive",
                                   platform::MachineStateDir() + "/HKEY_LOCAL_MACHINE.hive"})
    EXPECT_EQ(hgtest::ReadFile(hive).find("pa55"), std::string::npos) << hive;
}

// Runs two pages in one sheet. Button 1007 switches the logon fields off and 8815 switches the
// firewall fields on; OK is then refused because the firewall fields are still blank.
TEST_F(OptionSheetTest, AnonymousDisablesTheLogonFieldsAndAFirewallTypeNeedsAHost) {
  CConfigFTP1 login(1, 0);
  CConfigFTP2 firewall(1, 0);
  std::optional<hgtest::DialogAnswerer> answerer;
  RunSheet({&login, &firewall}, [&](wxDialog& dialog) {
    for (const int id : {1049, 1278, 524}) EXPECT_TRUE(Control(dialog, id)->IsEnabled()) << id;
    EXPECT_TRUE(Press(dialog, 1007));
    for (const int id : {1049, 1278, 524}) EXPECT_FALSE(Control(dialog, id)->IsEnabled()) << id;
    Select(dialog, "Firewall");
    for (const int id : {1051, 1345, 1347, 1348, 525}) EXPECT_FALSE(Control(dialog, id)->IsEnabled()) << id;
    EXPECT_TRUE(Press(dialog, 8815));
    for (const int id : {1051, 1345, 1347, 1348, 525}) EXPECT_TRUE(Control(dialog, id)->IsEnabled()) << id;
    answerer.emplace().Press({IDOK});
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  ASSERT_EQ(answerer->Dialogs().size(), 1u);
  EXPECT_NE(answerer->Dialogs()[0].texts.find("Please enter Firewall information."), std::string::npos);
  // The refusing page left no Logon Type behind, while the login page, which comes before it in
  // the sheet, has its value stored.
  EXPECT_EQ(StoredValues().find("Logon Type"), std::string::npos) << StoredValues();
  EXPECT_EQ(ReadSetting(kAnonymous), 1);
}

// Duplicates are kept: the first press adds .txt; to the text and the second adds it again,
// because the row stays selected.
TEST_F(OptionSheetTest, AddTwiceAppendsTheSelectedExtensionTwice) {
  WriteSettingText(kExtension, ".htm;");
  CConfigFTP4 page(1, 0);
  RunSheet({&page}, [&](wxDialog& dialog) {
    auto* list = dynamic_cast<wxListCtrl*>(Control(dialog, 1486));
    ASSERT_NE(list, nullptr);
    // Starting at -1 searches from the top, and a missing text gives -1, which the next check
    // catches.
    const long txt = list->FindItem(-1, ".txt");
    ASSERT_GE(txt, 0);
    list->SetItemState(txt, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_TRUE(Press(dialog, 1314));
    EXPECT_TRUE(Press(dialog, 1314));
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(Control(dialog, 1485))->GetValue(), ".htm;.txt;.txt;");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSettingText(kExtension), ".htm;.txt;.txt;");
}

// Runs the page with writeProfile 1 and 0. Boxes 48499 and 6009 show only with 1, while the speed
// behaves alike in both rounds.
TEST_F(OptionSheetTest, TheDiscPageStoresSpeedOneWithoutAChoiceAndOffersTheGlobalBoxesOnlyHere) {
  for (const int writeProfile : {1, 0}) {
    CConfigCD page(writeProfile, 0);
    // Selects nothing in the speed list; OK turns this into speed 1.
    page.m_nSpeed = -1;
    RunSheet({&page}, [&](wxDialog& dialog) {
      EXPECT_EQ(dynamic_cast<wxChoice*>(Control(dialog, 8828))->GetSelection(), wxNOT_FOUND);
      EXPECT_EQ(Control(dialog, 48499)->IsShown(), writeProfile == 1);
      EXPECT_EQ(Control(dialog, 6009)->IsShown(), writeProfile == 1);
      // Whether the engine can be chosen depends on the machine, so the test asks the page's own
      // function and expects no fixed answer.
      EXPECT_EQ(Control(dialog, 6009)->IsEnabled(), CConfigCD::CanChooseWindowsEngine());
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    });
    EXPECT_EQ(page.m_nSpeed, 1);
  }
  EXPECT_EQ(ReadSetting(kSpeed), 1);
}

// The text is typed without a semicolon at its end, and OK adds one.
TEST_F(OptionSheetTest, ASkipTextGetsItsSemicolonAndTheSkipBoxEnablesIt) {
  CConfigPreviewPage page(1);
  // Set by hand, so that the box starts clear whatever the page's constructor gave it.
  page.m_bSkipTypes = 0;
  RunSheet({&page}, [&](wxDialog& dialog) {
    EXPECT_FALSE(Control(dialog, 1069)->IsEnabled());
    EXPECT_TRUE(Press(dialog, 1227));
    EXPECT_TRUE(Control(dialog, 1069)->IsEnabled());
    Type(dialog, 1069, "*.iso;*.vhd");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(page.m_strSkipTypes, "*.iso;*.vhd;");
}

// The first sheet cancels the picker once and then picks a font; the second sheet goes back to the
// default. After each OK both the preview options and the stored size are checked.
TEST_F(OptionSheetTest, TheFontButtonsShowThePickedOrTheDefaultFontAndOkStoresIt) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  // Makes the scripted prompter the current one, so the page's font button asks it and opens no
  // real picker.
  platform::ScopedPrompter scope(prompter);
  platform::LOGFONT mono{};
  platform::SetFaceName(mono, "DejaVu Sans Mono");
  // In a LOGFONT a negative height means the height of the characters and not that of the cell;
  // the sign is stored too.
  mono.lfHeight = -13;
  // The answers are used in order: the first press of the font button is cancelled and the second
  // gets the font.
  prompter->CancelFont();
  prompter->AnswerFont(mono);
  std::string shownBefore;
  CConfigPreviewPage picked(1);
  RunSheet({&picked}, [&](wxDialog& dialog) {
    auto* name = dynamic_cast<wxTextCtrl*>(Control(dialog, 3764));
    ASSERT_NE(name, nullptr);
    shownBefore = name->GetValue().utf8_string();
    EXPECT_TRUE(Press(dialog, 3765));
    EXPECT_EQ(name->GetValue().utf8_string(), shownBefore) << "a cancelled choice changes nothing";
    EXPECT_TRUE(Press(dialog, 3765));
    EXPECT_EQ(name->GetValue(), "DejaVu Sans Mono");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  const std::vector<platform::ScriptedPrompter::Question> asked = prompter->Asked();
  // The cancelled request counts as a question too.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(std::get<platform::FontPickRequest>(asked[0].request).font.lfFaceName, shownBefore)
      << "the picker starts from the font in use";
  EXPECT_STREQ(GetPreviewProcessOptions().textFont.lfFaceName, "DejaVu Sans Mono");
  EXPECT_EQ(ReadSetting(kTextFontSize), -13);

  // A new page, so the face name it shows comes from what the first sheet stored.
  CConfigPreviewPage reset(1);
  RunSheet({&reset}, [&](wxDialog& dialog) {
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(Control(dialog, 3764))->GetValue(), "DejaVu Sans Mono");
    EXPECT_TRUE(Press(dialog, 3814));
    EXPECT_EQ(dynamic_cast<wxTextCtrl*>(Control(dialog, 3764))->GetValue(), "MS Sans Serif");
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_STREQ(GetPreviewProcessOptions().textFont.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(ReadSetting(kTextFontSize), -11);
}

// A KB counts as 1000 bytes and an MB as 1000000, so 5 gives 5000 and then 5000000. A 0 leaves the
// limit at 5000000, although the number and the unit are still stored as 0.
TEST_F(OptionSheetTest, ThePreviewSizeLimitIsStoredInBytesAndZeroKeepsTheLimit) {
  struct Case {
    const char* number;
    int unit;  // 0 KB, 1 bytes, 2 MB
    long long bytes;
  };
  // In order: each case starts from the limit the one before left.
  constexpr Case kCases[] = {{"5", 0, 5000}, {"5", 2, 5000000}, {"0", 0, 5000000}};
  for (const Case& size : kCases) {
    SCOPED_TRACE(std::string(size.number) + " unit " + std::to_string(size.unit));
    CConfigPreviewPage page(1);
    RunSheet({&page}, [&](wxDialog& dialog) {
      // An earlier round may have left the box ticked, and pressing it again would switch the
      // limit off.
      if (!Checked(dialog, 3204)) {
        EXPECT_TRUE(Press(dialog, 3204));
      }
      Type(dialog, 3304, size.number);
      // SetSelection sends no event, so the page gets the unit when it reads the control back on
      // OK.
      dynamic_cast<wxChoice*>(Control(dialog, 1035))->SetSelection(size.unit);
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    });
    EXPECT_EQ(GetPreviewProcessOptions().block.sizeLimitBytes, size.bytes);
    EXPECT_EQ(ReadSetting(kUnit), size.unit);
    EXPECT_EQ(ReadSetting(kSize), std::stoi(size.number));
  }
}

TEST_F(OptionSheetTest, TheDateFilterPageShowsTheStoredDayAndStoresThePickedOne) {
  WriteSetting(kAfterFilterEnable, 0);
  WriteSetting(kAfterDay, 15);
  // The stored month counts from 1, so 3 is March, while the wxDateTime months count from 0; the
  // page has to convert both ways.
  WriteSetting(kAfterMonth, 3);
  WriteSetting(kAfterYear, 2024);
  CConfigDateFilterPage page(1, 0);
  RunSheet({&page}, [&](wxDialog& dialog) {
    auto* picker = dynamic_cast<wxDatePickerCtrl*>(Control(dialog, 1049));
    ASSERT_NE(picker, nullptr);
    // Compares only the day, as the picker's value may carry a time.
    EXPECT_EQ(picker->GetValue().GetDateOnly(), wxDateTime(15, wxDateTime::Mar, 2024));
    EXPECT_FALSE(Checked(dialog, 1095));
    // A leap day, so day, month and year have to be stored together correctly: 29, 2 and 2028.
    picker->SetValue(wxDateTime(29, wxDateTime::Feb, 2028));
    EXPECT_TRUE(Press(dialog, 1095));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSetting(kAfterFilterEnable), 1);
  EXPECT_EQ(ReadSetting(kAfterDay), 29);
  EXPECT_EQ(ReadSetting(kAfterMonth), 2);
  EXPECT_EQ(ReadSetting(kAfterYear), 2028);
}

// Both long-name settings start at 1, which cannot stand together: truncating wins, so OK keeps
// kMangleLfn at 1 and puts kIgnoreLfn to 0, though their boxes are hidden.
TEST_F(OptionSheetTest, TheExtractPageStoresItsChoicesAndTruncatingKeepsSkippingLongNamesOff) {
  WriteSetting(kMangleLfn, 1);
  WriteSetting(kIgnoreLfn, 1);
  WriteSetting(kExtractOverwrite, 0);
  WriteSetting(kRestorePath, 1);
  CConfigExtractPage page(1, 0);
  RunSheet({&page}, [&](wxDialog& dialog) {
    EXPECT_TRUE(Checked(dialog, 1055));
    EXPECT_TRUE(Checked(dialog, 1053));
    for (const int id : {1059, 1060}) EXPECT_FALSE(Control(dialog, id)->IsShown()) << id;
    EXPECT_FALSE(Control(dialog, 1060)->IsEnabled());
    // This choice is stored as 4, and the mask typed next belongs to it.
    EXPECT_TRUE(Press(dialog, 1023));
    Type(dialog, 1066, "%f (%n)");
    // The box started ticked from the stored 1, so this press clears it and kRestorePath ends as
    // 0.
    EXPECT_TRUE(Press(dialog, 1053));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSetting(kExtractOverwrite), 4);
  EXPECT_EQ(ReadSettingText(kRenameMask), "%f (%n)");
  EXPECT_EQ(ReadSetting(kRestorePath), 0);
  EXPECT_EQ(ReadSetting(kMangleLfn), 1);
  EXPECT_EQ(ReadSetting(kIgnoreLfn), 0);
}

TEST_F(OptionSheetTest, TheExclusionMenuAddsTheRecycleBinAndTurnsTheExclusionFilterOn) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  WriteSetting(kFilterMode, 0);
  WriteSettingText(kExclude, "");
  const std::string name = GetRecycleBinDisplayName();
  ASSERT_FALSE(name.empty());
  // A name without a colon gets a leading backslash: Recycle Bin becomes \Recycle Bin\*.* in
  // quotes. A name with a colon is used as it stands.
  const std::string bin = "\"" + (name.find(':') == std::string::npos ? "\\" + name : name) + "\\*.*\"";
  CConfigCompressFilterPage page(1, 0);
  RunSheet({&page}, [&](wxDialog& dialog) {
    EXPECT_EQ(Rows(dialog, 47945), 0);
    EXPECT_FALSE(Checked(dialog, 8819));
    // Its fourth choice is the Recycle Bin.
    ChooseFromButtonMenu(dialog, 8833, "Down Down Down Down Return");
    // The menu is worked by real key presses, so the new row appears only after events have run.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Rows(dialog, 47945) == 1; }));
    // Shown as people read paths; stored as before.
    EXPECT_EQ(dynamic_cast<wxListCtrl*>(Control(dialog, 47945))->GetItemText(0),
              wxString::FromUTF8(platform::ToDisplayPath(bin)));
    EXPECT_TRUE(Checked(dialog, 8819));
    EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
  });
  EXPECT_EQ(ReadSettingText(kExclude), bin);
  // The lowest bit stands for the exclusion filter; the mask leaves the other bits out of the
  // check.
  EXPECT_EQ(ReadSetting(kFilterMode) & 1, 1);
}

// The first sheet adds a group of patterns as one row and stores it. The second reads it back as
// separate rows and clears both boxes, which puts the mode to 0 but leaves both texts stored.
TEST_F(OptionSheetTest, AGroupItemBecomesOnePatternPerRowNextTimeAndBothBoxesOffStillStoreTheTexts) {
  if (!hgtest::HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  // Both low bits are set, so both boxes start ticked.
  WriteSetting(kFilterMode, 3);
  // The quotes hold the pattern with a space together, so the text makes two rows and not three.
  WriteSettingText(kExclude, "\"C:\\My Data\\*.*\" *.tmp");
  {
    CConfigCompressFilterPage page(1, 0);
    RunSheet({&page}, [&](wxDialog& dialog) {
      EXPECT_EQ(Rows(dialog, 47945), 2);
      EXPECT_EQ(dynamic_cast<wxListCtrl*>(Control(dialog, 47945))->GetItemText(0), "\"/My Data/*.*\"");
      EXPECT_EQ(Rows(dialog, 8832), 0);
      EXPECT_TRUE(Checked(dialog, 8819));
      EXPECT_TRUE(Checked(dialog, 8820));
      // "Picture Extensions", the inclusion menu's first choice, adds its group as one row.
      ChooseFromButtonMenu(dialog, 8834, "Down Return");
      ASSERT_TRUE(hgtest::RunEventsUntil([&] { return Rows(dialog, 8832) == 1; }));
      // Each pattern has one asterisk, so counting them shows that the single row holds 21
      // patterns.
      EXPECT_EQ(dynamic_cast<wxListCtrl*>(Control(dialog, 8832))->GetItemText(0).Freq('*'), 21);
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    });
  }
  {
    CConfigCompressFilterPage page(1, 0);
    RunSheet({&page}, [&](wxDialog& dialog) {
      // The stored text is split at its spaces when a new page reads it, so the one row has become
      // 21.
      EXPECT_EQ(Rows(dialog, 8832), 21);
      EXPECT_TRUE(Press(dialog, 8819));
      EXPECT_TRUE(Press(dialog, 8820));
      EXPECT_TRUE(hgtest::PressControl(dialog, IDOK));
    });
  }
  EXPECT_EQ(ReadSetting(kFilterMode), 0);
  EXPECT_EQ(ReadSettingText(kExclude), "\"C:\\My Data\\*.*\" *.tmp");
  EXPECT_EQ(ReadSettingText(kInclude).size(), std::string(
      "*.bmp *.gif *.jp2 *.jpx *.jpk *.j2k *.jpc *.j2c *.jpg *.jpeg *.jpe *.jif *.jfif *.pict *.psd "
      "*.raw *.tif *.tiff *.wmf *.xif *.x3f").size());
}

}  // namespace
}  // namespace harrowg9
