// The window that mails a backup set's files, as a user meets it: the files read back from the
// screen, the recipients typed with xdotool, Send clicked, and the message taken by a sink.
#include "harrowg9/engine/gui/compose_mail_dialog.h"
#include "harrowg9/engine/gui/compose_mail_window.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/engine/mapi_mailer.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/wx_prompter.h"
#include "platform/mail/tests/shared/smtp_sink.h"

namespace harrowg9 {
namespace {

// Covers the path from SendMailWithAttachments through the registered window to a received
// message, with the script playing the user.
TEST(ComposeMailDialog, TypedRecipientsGetBothListedFilesByteEqual) {
  if (!hgtest::HaveProgram("xdotool") || !hgtest::HaveProgram("tesseract")) GTEST_SKIP() << "xdotool or tesseract missing";
  hgtest::SmtpSink sink;
  if (!sink.Start()) GTEST_SKIP() << "no SMTP sink";
  // OnSend reports a failure through CurrentPrompter, so a wx prompter is put in place for this
  // test.
  platform::ScopedPrompter prompter(std::make_shared<platform::WxPrompter>());
  NameSettingsStore();
  ASSERT_TRUE(WriteSettingText(settings::kSmtpServer, "127.0.0.1"));
  // The port is known only from the sink, so the settings are written after Start.
  ASSERT_TRUE(WriteSetting(settings::kSmtpPort, sink.Port()));
  ASSERT_TRUE(WriteSetting(settings::kSmtpSecurity, 0));
  ASSERT_TRUE(IsMailConfigured());

  const std::string folder = hgtest::MakeTempDir("set");
  const std::string first = folder + "/Weekly.zip";
  const std::string second = folder + "/Weekly.z01";
  // Different seeds and sizes make a swapped or shortened attachment fail the comparison at the
  // end.
  const std::string firstBytes = hgtest::RandomBytes(300000, 1);
  const std::string secondBytes = hgtest::RandomBytes(70000, 2);
  hgtest::WriteFile(first, firstBytes);
  hgtest::WriteFile(second, secondBytes);

  std::string listed;
  RegisterComposeMailWindow(ShowComposeMailWindow);
  // The script must be in place before the send call below, which does not return while the modal
  // dialog is open.
  hgtest::ModalScript script([&](wxDialog& dialog) {
    auto* files = dynamic_cast<wxListBox*>(platform::FindDesignedControl(dialog, IDC_MAIL_FILES));
    ASSERT_NE(files, nullptr);
    wxImage shot;
    ASSERT_TRUE(hgtest::CaptureScreen(dialog, shot));
    // The list's screen position minus the dialog's gives its place in the picture. Intersect
    // trims it to the picture's size, as GetSubImage needs a rectangle that lies inside the image.
    wxRect list(files->GetScreenPosition() - dialog.GetScreenPosition(), files->GetSize());
    list.Intersect(wxRect(shot.GetSize()));
    listed = hgtest::ReadText(shot.GetSubImage(list));
    // Kept to look at.
    shot.SaveFile(wxString::FromUTF8(hgtest::Root() + "/compose-mail.png"), wxBITMAP_TYPE_PNG);

    auto* to = dynamic_cast<wxTextCtrl*>(platform::FindDesignedControl(dialog, IDC_MAIL_TO));
    ASSERT_NE(to, nullptr);
    // xdotool's keys go to whatever has the focus, so the window and then the field must have it
    // before typing starts. The keys arrive as events, so the text is awaited before Send is
    // clicked.
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    to->SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return to->HasFocus(); }));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 " + hgtest::ShellQuote("ann@x;bob@x")));
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return to->GetValue() == "ann@x;bob@x"; })) << to->GetValue();
    wxWindow* send = platform::FindDesignedControl(dialog, IDC_MAIL_SEND);
    ASSERT_NE(send, nullptr);
    const wxSize size = send->GetSize();
    // Half the button's size added to its top left corner gives its middle in screen coordinates.
    ASSERT_TRUE(hgtest::MouseAt(send->GetScreenPosition() + wxPoint(size.x / 2, size.y / 2)));
  }, hgtest::ModalScript::Ending::ByInput);

  // Each path ends with a null and one more null ends the list. The nulls are appended as single
  // characters to a std::string, which keeps them.
  const std::string paths = platform::ToWindowsPath(first) + '\0' + platform::ToWindowsPath(second) + '\0' + '\0';
  EXPECT_EQ(CMapiMailer::SendMailWithAttachments(paths.c_str(), 2), 1);
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  // The registration outlives the test body, so it is taken back for the tests that follow.
  RegisterComposeMailWindow(nullptr);

  EXPECT_NE(listed.find("Weekly.zip"), std::string::npos) << listed;
  EXPECT_NE(listed.find("Weekly.z01"), std::string::npos) << listed;
  ASSERT_TRUE(sink.WaitForMessages(1));
  EXPECT_EQ(sink.Recipients(1), (std::vector<std::string>{"ann@x", "bob@x"}));
  // Writes attachment n beside the message as .n and prints its name, so both order and names are
  // checked here and the bytes below.
  EXPECT_EQ(sink.Inspect(1,
                         "for n, a in enumerate(m.iter_attachments()):\n"
                         "    open(sys.argv[1] + '.%d' % n, 'wb').write(a.get_content())\n"
                         "    print(a.get_filename())"),
            "Weekly.zip\nWeekly.z01\n");
  // Comparing inside EXPECT_TRUE keeps 300000 random bytes out of a failure message.
  EXPECT_TRUE(hgtest::ReadFile(sink.MessagePath(1) + ".0") == firstBytes);
  EXPECT_TRUE(hgtest::ReadFile(sink.MessagePath(1) + ".1") == secondBytes);
}

// No script is installed here, so a window that did open would wait for input.
TEST(ComposeMailDialog, WithoutAMailServerNothingIsShown) {
  NameSettingsStore();
  ASSERT_TRUE(WriteSettingText(settings::kSmtpServer, ""));
  RegisterComposeMailWindow(ShowComposeMailWindow);
  EXPECT_FALSE(IsMailConfigured());
  // The literal's own terminator supplies the second null that ends the list.
  EXPECT_EQ(CMapiMailer::SendMailWithAttachments("C:\\a.zip\0", 1), 0);
  RegisterComposeMailWindow(nullptr);
}

}  // namespace
}  // namespace harrowg9
