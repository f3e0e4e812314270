// The task wizard on a display, as a user walks it: a name typed, a folder added through the
// folder picker, ZIP, no code, a full backup, the proposed destination; each Next lands on the
// next page, whose header title reads back from a screenshot. The job the wizard filled is
// written as a task script and compared with the one hg-task writes for the same settings.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>

#include "controls/folder_selection.h"
#include "controls/gui/control_windows.h"
#include "controls/my_sheet.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "harrowg9/wizards/gui/task_wizard_windows.h"
#include "harrowg9/wizards/task_destination_text.h"
#include "harrowg9/wizards/add_wizard_schedule.h"
#include "harrowg9/wizards/add_wizard_summary.h"
#include "harrowg9/wizards/task_wizard.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/gui/command_ids.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/testing/display_tools.h"
#include "platform/gui/testing/gui_test_harness.h"
#include "platform/gui/testing/modal_script.h"
#include "platform/gui/testing/xdotool_input.h"
#include "platform/gui/window_binding.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/prompter.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

using namespace platform;


// The static text showing exactly that text; null when none is shown.
wxWindow* ShownText(wxWindow& root, const std::string& text) {
  // The walk is depth first and the first match wins, though the search still runs through the
  // remaining windows. Any child's label counts, while root's own label is not compared. Testing
  // IsShownOnScreen leaves out equal texts on pages that are hidden at the moment.
  wxWindow* found = nullptr;
  // A std::function, because the lambda has to call itself by name.
  const std::function<void(wxWindow&)> search = [&](wxWindow& window) {
    for (wxWindow* child : window.GetChildren()) {
      if (!found && child->IsShownOnScreen() && child->GetLabel().utf8_string() == text) found = child;
      search(*child);
    }
  };
  search(root);
  return found;
}

// The real schedule and summary pages; the summary's window lists the task.
TaskWizardPageMakers SummaryMakers() {
  // Two makers are assigned and anything else in the structure keeps its default. The summary
  // maker ignores its two int arguments and hands 0 on, but passes scheduleOnly through.
  TaskWizardPageMakers makers;
  makers.schedule = [](CTaskJob& job) { return std::make_unique<CAddWizardPage21>(job); };
  makers.summary = [](TaskDestinationText& destination, CTaskJob& job, int, int scheduleOnly) {
    return std::make_unique<CAddWizardPage3>(destination, job, 0, scheduleOnly, TaskFinishLinks{});
  };
  return makers;
}

// The wizard works on the fixture's job and destination, and the tests read both after Run has
// returned. Files go to a temporary folder with one subfolder each for scripts, backups, source
// data and the scripts hg-task writes for comparison. The helpers drive the shown page with real
// key strokes and read it back from screenshots.
class TaskWizardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryKey("Brindlecot");
    SetProfileName("Harrowgleam\\9.00");
    InstallControlWindows();
    InstallTaskWizardWindows();
    folder_ = hgtest::MakeTempDir("wizard");
    for (const char* sub : {"scripts", "backups", "data", "oracle"}) std::filesystem::create_directories(folder_ + "/" + sub);
    // These folders are process-wide and must be set before a wizard runs: the proposed
    // destination and the path of the new script are expected to lie under them.
    SetProcessFolder(ProcessFolder::ScriptFolderPath, Windows("scripts"));
    SetProcessFolder(ProcessFolder::BackupFolderPath, Windows("backups"));
    job.Reset();
    job.CreatePages();
    // The fixture starts as a new task with 1 here; EditKeptTask turns it to 0 for the edit
    // wizard.
    job.m_nWizardWord = 1;
    job.m_nSourceKind = kSourceKindUnset;
    owner = new wxFrame(nullptr, wxID_ANY, "Owner");
    owner->Show();
  }
  // The first test installs a folder choice that captures its local variables by reference, so it
  // must not outlive that test. The frame is ended with Destroy, the wxWidgets way for top-level
  // windows, and not with delete.
  void TearDown() override {
    SetFolderSelectionWindow({});
    owner->Destroy();
  }

  // Gives the path in the stored Windows form; callers append further parts with backslashes.
  std::string Windows(const std::string& relative) const { return ToWindowsPath(folder_ + "/" + relative); }

  // The header band of the shown page, read back from the screen; saved for a person to look at.
  std::string ReadHeader(wxDialog& dialog, const std::string& title, const std::string& picture) {
    // The band is the parent panel of the title text, cut out of a shot of the whole dialog.
    // Update paints what is pending first, or the shot could show the page before. Each failure
    // returns a bracketed text instead of a title, so the later comparison fails and prints the
    // cause.
    dialog.Update();
    if (!hgtest::SaveScreenshot(dialog, hgtest::Root() + "/" + picture + ".png")) return "<no screenshot>";
    wxImage shot;
    if (!hgtest::CaptureScreen(dialog, shot)) return "<no screenshot>";
    wxWindow* titleText = ShownText(dialog, title);
    if (!titleText) return "<no title shown>";
    wxRect band = titleText->GetParent()->GetScreenRect();
    // The shot starts at the dialog's corner, so screen positions are made relative to it: a band
    // at (340, 230) in a dialog at (300, 200) becomes (40, 30).
    band.Offset(-dialog.GetScreenPosition());
    // GetSubImage needs a rectangle that lies inside the image, so whatever reaches beyond the
    // shot is cut off.
    band.Intersect(wxRect(shot.GetSize()));
    return hgtest::ReadText(shot.GetSubImage(band));
  }
  // A part of the window, read back from the screen.
  std::string ReadPart(wxDialog& dialog, const wxRect& part) {
    // The part is given relative to the dialog, not to the screen, and is clipped to the shot on a
    // copy. Nothing is repainted here: callers run Update, or ReadWindow, beforehand.
    wxImage shot;
    if (!hgtest::CaptureScreen(dialog, shot)) return "<no screenshot>";
    return hgtest::ReadText(shot.GetSubImage(wxRect(part).Intersect(wxRect(shot.GetSize()))));
  }
  // The whole window, read back from the screen.
  std::string ReadWindow(wxDialog& dialog, const std::string& picture) {
    dialog.Update();
    if (!hgtest::SaveScreenshot(dialog, hgtest::Root() + "/" + picture + ".png")) return "<no screenshot>";
    wxImage shot;
    if (!hgtest::CaptureScreen(dialog, shot)) return "<no screenshot>";
    return hgtest::ReadText(shot);
  }
  void TypeInto(wxDialog& dialog, int designedId, const std::string& text) {
    // Types as a user would, so the edit's own handling of input runs. The order matters, since
    // the keys go to whatever has the focus: first the dialog is brought forward, then the edit is
    // focused, then Ctrl+A selects the old text so that the typing replaces it. The text is
    // appended to the command unquoted, so callers keep to plain names and paths.
    auto* edit = dynamic_cast<wxTextCtrl*>(hgtest::FindShownControl(dialog, designedId));
    ASSERT_NE(edit, nullptr) << designedId;
    ASSERT_TRUE(hgtest::FocusTopLevel(dialog.GetTitle()));
    edit->SetFocus();
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->HasFocus(); }));
    ASSERT_TRUE(hgtest::Xdotool("key ctrl+a"));
    ASSERT_TRUE(hgtest::Xdotool("type --delay 20 " + text));
    // The key strokes arrive through the event loop after the command has returned, so the edit is
    // watched until it holds exactly this text.
    ASSERT_TRUE(hgtest::RunEventsUntil([&] { return edit->GetValue().utf8_string() == text; })) << edit->GetValue();
  }

  // The job of a saved task "kept" of the data folder, opened for editing.
  void EditKeptTask() {
    // Only the job's fields are filled; no script file is written, so a test that needs one on
    // disk writes it itself. The source is stored inside quotation marks, with the mask *.* after
    // the folder.
    job.m_nWizardWord = 0;
    job.m_strScriptPath = Windows("scripts") + "\\kept.hgs";
    job.m_strTaskName = "kept";
    job.m_strSources = "\"" + Windows("data") + "\\*.*\"";
  }

  CTaskJob job;
  TaskDestinationText destination;
  wxFrame* owner = nullptr;
  std::string folder_;
};

TEST_F(TaskWizardWindows, AUserWalksTheFirstSixPagesAndTheJobMatchesTheScriptOfTheSameSettings) {
  // Whatever the prompter reports through this callback becomes a test failure.
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scoped(prompter);
  const std::string data = Windows("data");
  // The edit shows and receives the path without an extension, yet the destination is expected to
  // end in .zip, the format chosen on the third page.
  const std::string target = Windows("backups") + "\\nightly.zip";
  // The folder choice has its own tests; here it answers with the one folder.
  SetFolderSelectionWindow([&](const FolderSelectionRequest&) { return FolderSelection{"*.*", {data}}; });
  // The list, the edit and the question show paths in POSIX form; the job holds the stored form.
  prompter->AnswerMessageBox(IDOK, "The Backup destination is '" + ToPosixPath(target) + "'. Is it OK?");

  const TaskWizardPageMakers makers = SummaryMakers();
  TaskWizard wizard(TaskWizardVariant::NewTask, destination, job, 0, makers);
  // The rows stand in the order in which Next reaches the pages. The number names the screenshot,
  // and the title is looked for both among the windows and in the text read from the screen.
  const struct {
    UINT page;
    const char* title;
  } pages[] = {
      {48486, "Select Backup Media"},
      {14, "What files and folders do you want to include in the backup?"},
      {30368, "Which backup format do you want to use?"},
      {30380, "Do you want to protect and comment on the backup?"},
      {30374, "Which type of backup do you want to create?"},
      {30396, "Where do you want to save your backup files or folders?"},
  };
  std::vector<std::string> read;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Harrowgleam Backup Wizard");
    const auto next = [&] { EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT))); };
    // The title is checked among the windows at once, but the text from the screen is only
    // collected, to be compared after the wizard has closed.
    const auto onPage = [&](std::size_t index) {
      EXPECT_NE(ShownText(dialog, pages[index].title), nullptr) << pages[index].page;
      read.push_back(ReadHeader(dialog, pages[index].title, "page-" + std::to_string(pages[index].page)));
    };

    onPage(0);
    EXPECT_TRUE(hgtest::FindShownControl(dialog, 8814)->IsEnabled());
    TypeInto(dialog, 1049, "nightly");
    next();

    onPage(1);
    // The press is sent to the control's own parent, the page that holds it, and not to the dialog
    // around it.
    ASSERT_TRUE(hgtest::PressControl(*hgtest::FindShownControl(dialog, 11208)->GetParent(), 11208));
    auto* list = dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(dialog, 1119));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0).utf8_string(), ToPosixPath(data) + "/*.*");
    ASSERT_TRUE(hgtest::PressControl(*list->GetParent(), 1015));  // include subfolders
    next();

    onPage(2);
    ASSERT_TRUE(hgtest::PressControl(*hgtest::FindShownControl(dialog, 8815)->GetParent(), 8815));  // ZIP
    next();

    onPage(3);
    EXPECT_FALSE(hgtest::FindShownControl(dialog, 1112)->IsEnabled()) << "no code: its edit is disabled";
    next();

    onPage(4);
    ASSERT_TRUE(hgtest::PressControl(*hgtest::FindShownControl(dialog, 1196)->GetParent(), 1196));  // always full
    next();

    onPage(5);
    auto* path = dynamic_cast<wxTextCtrl*>(hgtest::FindShownControl(dialog, 1001));
    ASSERT_NE(path, nullptr);
    // The proposal is the backup folder followed by the task name typed on the first page.
    EXPECT_EQ(path->GetValue().utf8_string(), ToPosixPath(Windows("backups")) + "/nightly");
    // Typed again in POSIX form, it is the same target.
    TypeInto(dialog, 1001, ToPosixPath(Windows("backups")) + "/nightly");
    EXPECT_EQ(hgtest::FindShownControl(dialog, 1002), nullptr) << "no FTP fields for a local disk";
    next();
    // The schedule and summary pages are not in the table, so they are checked directly and add
    // nothing to read.
    EXPECT_NE(ShownText(dialog, "When and how often you want to create a backup?"), nullptr);
    next();
    auto* summary = dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(dialog, 1171));
    ASSERT_NE(summary, nullptr);
    ASSERT_GT(summary->GetItemCount(), 2);
    EXPECT_EQ(summary->GetItemText(0).utf8_string(), "Task name");
    // The blank in front belongs to the text in the value column.
    EXPECT_EQ(summary->GetItemText(0, 1).utf8_string(), " nightly");
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZFINISH)));
  });
  EXPECT_EQ(wizard.Run(WindowHandleOf(owner)), static_cast<int>(ID_WIZFINISH));
  EXPECT_TRUE(std::filesystem::exists(platform::ToPosixPath(job.m_strScriptPath))) << job.m_strScriptPath;
  EXPECT_TRUE(script.Ran());
  EXPECT_FALSE(script.LeftOpen());
  // Stops here if the script ended early, because the loop below pairs each text with the page of
  // the same index.
  ASSERT_EQ(read.size(), std::size(pages));
  for (std::size_t index = 0; index < read.size(); ++index)
    EXPECT_NE(read[index].find(pages[index].title), std::string::npos) << pages[index].title << " in:\n" << read[index];

  EXPECT_EQ(destination.Text(), target);
  EXPECT_EQ(job.m_strScriptPath, Windows("scripts") + "\\nightly.hgs");
  // The file was already found to exist above; it is written again from the job as the wizard left
  // it, so the comparison below covers WriteTaskScript itself.
  ASSERT_EQ(WriteTaskScript(job.m_strScriptPath, job, destination.Text()), 1);
  const std::string hgTask = hgtest::ShellQuote(hgtest::BinPath("hg-task"));
  // The same file name in another folder, so the two scripts do not differ by name.
  const std::string oracle = folder_ + "/oracle/nightly.hgs";
  // A successful write prints nothing. Error output is joined in, so a failure shows its reason in
  // the test's message.
  EXPECT_EQ(hgtest::ShellOutput(hgTask + " write " + hgtest::ShellQuote(oracle) + " " +
                                hgtest::ShellQuote("source=" + folder_ + "/data") + " " +
                                hgtest::ShellQuote("target=" + target) + " subfolders=1 format=0 type=0 2>&1"),
            "");
  const std::string written = hgtest::ShellOutput(hgTask + " show " + hgtest::ShellQuote(folder_ + "/scripts/nightly.hgs"));
  // Without this, two empty or equally failing outputs would pass the comparison that follows.
  EXPECT_NE(written.find("nightly.zip"), std::string::npos) << written;
  EXPECT_EQ(written, hgtest::ShellOutput(hgTask + " show " + hgtest::ShellQuote(oracle)));
}

TEST_F(TaskWizardWindows, EditingAnFtpTaskLocksTheNameAndPathAndShowsTheServerFields) {
  static constexpr const char* kServerTexts[] = {"Site Information", "User Information", "Address", "Anonymous"};
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scoped(prompter);
  EditKeptTask();
  // With a remote kind of 1 the destination page shows the server fields and no drive list.
  job.m_nRemoteKind = 1;
  job.m_pFTP1->m_strHost = "ftp.example";
  job.m_pFTP1->m_strLogon = "ann";
  // A path on the server: it starts at the root and has no drive letter.
  destination.Assign("\\sets\\kept.zip");
  const TaskWizardPageMakers makers = SummaryMakers();
  TaskWizard wizard(TaskWizardVariant::Edit, destination, job, 0, makers);
  std::string read;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    EXPECT_NE(ShownText(dialog, "Welcome"), nullptr);
    EXPECT_FALSE(hgtest::FindShownControl(dialog, 1049)->IsEnabled());
    EXPECT_FALSE(hgtest::FindShownControl(dialog, 1017)->IsEnabled());
    EXPECT_NE(hgtest::FindShownControl(dialog, 1160), nullptr) << "the notice of a task in use";
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT)));
    // In this edit wizard the second Next already lands on the destination page.
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT)));

    EXPECT_NE(ShownText(dialog, "Where do you want to save your backup files or folders?"), nullptr);
    EXPECT_NE(ShownText(dialog, "Please enter backup file path on server"), nullptr);
    EXPECT_FALSE(hgtest::FindShownControl(dialog, 1001)->IsEnabled()) << "the path of a task with backups stays";
    EXPECT_FALSE(hgtest::FindShownControl(dialog, 1093)->IsEnabled());
    EXPECT_EQ(hgtest::FindShownControl(dialog, 1008), nullptr) << "no drive list for a server";
    auto* host = dynamic_cast<wxTextCtrl*>(hgtest::FindShownControl(dialog, 1002));
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetValue(), "ftp.example");
    // The number 1049 was the task name on the first page and is the logon here; the search finds
    // the one that is shown.
    wxWindow* logon = hgtest::FindShownControl(dialog, 1049);
    ASSERT_NE(logon, nullptr);
    EXPECT_TRUE(logon->IsEnabled());
    ASSERT_TRUE(hgtest::PressControl(*host->GetParent(), 1007));  // Anonymous
    EXPECT_FALSE(logon->IsEnabled());
    EXPECT_FALSE(hgtest::FindShownControl(dialog, 1278)->IsEnabled());
    // While the dialog holds the keyboard focus the host field shows its text selected, light on
    // the highlight colour, and the reader then drops that whole row: the field's label is read
    // from the strip left of the field as well. Read again until the screen shows every text.
    wxRect field = host->GetScreenRect();
    field.Offset(-dialog.GetScreenPosition());
    // The strip runs from the dialog's left edge to the field, at the field's height: for a field
    // at (120, 150) that is 24 high, it is (0, 150, 120, 24).
    const wxRect labelStrip(0, field.y, field.x, field.height);
    EXPECT_TRUE(hgtest::RunEventsUntil([&] {
      // Each attempt replaces read, so after a timeout the last text is still there for the
      // messages below.
      read = ReadWindow(dialog, "edit-ftp-destination") + "\n" + ReadPart(dialog, labelStrip);
      return std::all_of(std::begin(kServerTexts), std::end(kServerTexts),
                         [&](const char* shown) { return read.find(shown) != std::string::npos; });
    }));
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT)));
    EXPECT_NE(ShownText(dialog, "When and how often you want to create a backup?"), nullptr);
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(IDCANCEL)));
  });
  EXPECT_EQ(wizard.Run(WindowHandleOf(owner)), IDCANCEL);
  EXPECT_TRUE(script.Ran());
  for (const char* shown : kServerTexts)
    EXPECT_NE(read.find(shown), std::string::npos) << shown << " in:\n" << read;
  // The wizard was cancelled, yet the choice is in the job: it was taken over before that and
  // Cancel does not undo it.
  EXPECT_EQ(job.m_pFTP1->m_bAnonymous, 1);
  EXPECT_EQ(destination.Text(), "\\sets\\kept.zip");
}

// The edit wizard of a saved local task, as its user meets it: the notice of a task in use names
// the ribbon's command, the summary shows every setting's name whole, and Prepare without the
// main window's dialog sends the user to the Prepare Backup command.
TEST_F(TaskWizardWindows, EditingATaskPointsToTheRibbonShowsWholeNamesAndSendsPrepareToItsCommand) {
  auto prompter = std::make_shared<ScriptedPrompter>([](const std::string& message) { ADD_FAILURE() << message; });
  ScopedPrompter scoped(prompter);
  EditKeptTask();
  destination.Assign(Windows("backups") + "\\kept.zip");
  // EditKeptTask fills only the job, so the script is written here to make this a task that is
  // really saved.
  ASSERT_EQ(WriteTaskScript(job.m_strScriptPath, job, destination.Text()), 1);
  const std::string longest = "Include contents of subfolders in the backup";
  // Two answers for the two questions Prepare leads to: Yes to saving the script first, then OK to
  // the pointer to the toolbar command.
  prompter->AnswerMessageBox(IDYES, "The Prepare command will save the script first.");
  prompter->AnswerMessageBox(IDOK, "Please use the 'Prepare Backup' Toolbar icon to do it.");

  TaskWizard wizard(TaskWizardVariant::Edit, destination, job, 0, SummaryMakers());
  std::string notice;
  std::string summaryRead;
  int nameWidth = 0;
  int longestWidth = 0;
  hgtest::ModalScript script([&](wxDialog& dialog) {
    wxWindow* noticeText = hgtest::FindShownControl(dialog, 1160);
    ASSERT_NE(noticeText, nullptr) << "the notice of a task in use";
    dialog.Update();
    wxRect part = noticeText->GetScreenRect();
    part.Offset(-dialog.GetScreenPosition());
    notice = ReadPart(dialog, part);

    wxListCtrl* summary = nullptr;
    // The number of pages in between is left open: Next is pressed until the summary list is
    // shown, at most eight times, so a page that does not give way cannot keep the loop running.
    for (int page = 0; page < 8 && !summary; ++page) {
      EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(ID_WIZNEXT)));
      summary = dynamic_cast<wxListCtrl*>(hgtest::FindShownControl(dialog, 1171));
    }
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(summary->FindItem(-1, wxString::FromUTF8(longest)), -1);
    nameWidth = summary->GetColumnWidth(0);
    // Measured in the list's own font, to be compared with the width of the name column once the
    // wizard has closed.
    longestWidth = summary->GetTextExtent(wxString::FromUTF8(longest)).x;
    part = summary->GetScreenRect();
    part.Offset(-dialog.GetScreenPosition());
    // The rows are painted after the page is shown: read until they are there.
    hgtest::RunEventsUntil([&] {
      dialog.Update();
      summaryRead = ReadPart(dialog, part);
      // The result of the wait is not tested here; the last text read is checked after Run and
      // printed if the name is missing.
      return summaryRead.find(longest) != std::string::npos;
    });
    hgtest::SaveScreenshot(dialog, hgtest::Root() + "/edit-summary.png");

    ASSERT_TRUE(hgtest::PressControl(dialog, 1128));  // Prepare
    // Prepare leaves the wizard open, so it still has to be closed.
    EXPECT_TRUE(hgtest::PressControl(dialog, static_cast<int>(IDCANCEL)));
  });
  wizard.Run(WindowHandleOf(owner));
  EXPECT_TRUE(script.Ran());
  EXPECT_NE(notice.find("Task > Reset on the ribbon"), std::string::npos) << notice;
  EXPECT_GE(nameWidth, longestWidth);
  EXPECT_NE(summaryRead.find(longest), std::string::npos) << summaryRead;
  const std::vector<ScriptedPrompter::Question> asked = prompter->Asked();
  // Must hold before the second question is taken by index; the first is the one about saving the
  // script.
  ASSERT_EQ(asked.size(), 2u);
  const auto* box = std::get_if<MessageBoxRequest>(&asked[1].request);
  ASSERT_NE(box, nullptr);
  // The mask keeps only the icon bits of the type: an information icon would leave 0x40, a message
  // without an icon leaves 0.
  EXPECT_EQ(box->type & MB_ICONMASK, 0u) << "a plain message";
}

}  // namespace
}  // namespace harrowg9
