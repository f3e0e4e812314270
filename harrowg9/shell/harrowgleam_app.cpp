#include "harrowg9/shell/harrowgleam_app.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/file_types.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/process_privileges.h"
#include "common/registry_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_file_helpers.h"
#include "controls/help_topic.h"
#include "harrowg9/core/exit_status.h"
#include "harrowg9/core/folder_settings.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_mode.h"
#include "harrowg9/core/headless_process.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/run_user_settings.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_availability.h"
#include "harrowg9/preview/media_device.h"
#include "harrowg9/scheduling/schedule_registration.h"
#include "harrowg9/scheduling/scheduler_links.h"
#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "harrowg9/shell/dde_command.h"
#include "harrowg9/shell/help_and_web_links.h"
#include "harrowg9/shell/install_settings.h"
#include "harrowg9/shell/os_version_class.h"
#include "harrowg9/shell/single_instance.h"
#include "harrowg9/shell/startup_command_line.h"
#include "harrowg9/shell/viewer_settings_block.h"
#include "platform/base/atomic_file.h"
#include "platform/base/display_path.h"
#include "platform/base/last_error.h"
#include "platform/base/locale.h"
#include "platform/base/state_root.h"
#include "platform/registry/registry.h"
#include "platform/kernel/named_event.h"
#include "platform/kernel/window_messages.h"
#include "platform/process/os_version.h"
#include "platform/process/shell_execute.h"
#include "platform/process/user_info.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/prompter.h"
#include "zipengine/aes_cipher.h"

namespace harrowg9 {
namespace {

constexpr platform::UINT kPreviewFolderText = 29;
constexpr platform::UINT kFileNotFoundText = 65363;
constexpr platform::UINT kInvalidDdeCommandText = 65364;
constexpr platform::UINT kLoadingCatalogsText = 48236;

void SendCommandTextToOwnWindow(platform::HWND window, const std::string& text) {
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(text.size() + 1);
  record.lpData = text.c_str();
  platform::SendMessage(window, platform::WM_COPYDATA, 0, reinterpret_cast<platform::LPARAM>(&record));
}

// A second instance hands on a file the desktop opens as an open command, also to a hidden
// unattended process, where nobody answers a box: its failures go to the log there.
void ReportShellOpenFailure(platform::HWND mainWindow, const std::string& text) {
  if (UnattendedFlag) {
    WriteProgramLog(text);
    return;
  }
  platform::MessageBox(mainWindow, text, LoadResString(kApplicationTitle), platform::MB_OK | platform::MB_ICONERROR);
}

// The folder settings an unattended start cannot do without: the tasks' folders, and the log
// folder, without which nobody would learn what the runs did. The key of the first one missing.
const char* MissingSystemFolder() {
  if (GetProcessFolder(ProcessFolder::BackupSetPath).empty()) return settings::kBackupSetPath.key;
  if (GetProcessFolder(ProcessFolder::LogFolderPath).empty()) return settings::kLogFolderPath.key;
  return nullptr;
}

void DeleteFolderWhenPresent(const std::string& folder) {
  if (!folder.empty() && GetPathKind(folder) == PATH_FOLDER) DeleteFolderTree(folder);
}

}  // namespace

void RemoveRunTemporaryFiles() {
  platform::RemoveUnfinishedAtomicFiles();
  for (const std::string& folder : TemporaryFolders()) DeleteFolderWhenPresent(folder);
}

platform::BOOL HarrowgleamApp::Fail(int exitCode) {
  HideSplash();
  exitCode_ = exitCode;
  return platform::FALSE;
}

platform::BOOL HarrowgleamApp::InitInstance(const StartupEnvironment& environment) {
  const StartupCommandLine commandLine = ParseStartupCommandLine(environment.commandLine);
  if (!commandLine.unknownSwitch.empty()) {
    const std::string text =
        UnknownSwitchText(environment.programFileName.empty() ? "Harrowg9" : environment.programFileName,
                          EscapeControlCharacters(commandLine.unknownSwitch));
    std::fprintf(stderr, "%s\n", text.c_str());
    return Fail(kExitBadCommandLine);
  }
  if (!environment.display && !commandLine.hasCommandText && !commandLine.serviceChild) {
    std::fputs("no display: start with a command text such as /B <task script>\n", stderr);
    return Fail(kExitBadCommandLine);
  }
  // Every task file the start reads is protected; without a thread to spare, the first read loads
  // the crypto library itself.
  try {
    cipherPreparation_ = std::jthread(zipengine::PrepareCiphers);
  } catch (const std::system_error&) {
  }
  ProgramFolder = environment.programFolder;
  ProgramFileName = environment.programFileName;
  CommandLineFileName = commandLine.fileName;
  // Named first: a second instance that cannot hand on its text logs it where the profile says.
  platform::SetRegistryKey("Brindlecot");
  platform::SetProfileName("Harrowgleam\\9.00");

  OsClass = GetOsVersionClass();
  WindowsMajorVersion = static_cast<int>(platform::GetVersion() & 0xFF);
  if (OsClass == 6) AdministratorFlag = IsMemberOfAdministrators() ? 1 : 0;

  if (commandLine.serviceChild) {
    ServiceChildFlag = 1;
    if (commandLine.userNameTooLong || commandLine.userName.empty()) {
      InitProgramLog();
      ReportUnattendedFailure(commandLine.userNameTooLong
                                  ? FormatText("The user name after /S is longer than %zu characters; not started",
                                               kUserNameFieldSize - 1)
                                  : "No user name follows /S; not started");
      return Fail(kExitBadCommandLine);
    }
    AssignUserName(commandLine.userName);
  }
  CommandText = commandLine.commandText;

  // A service child keeps out of the rule both ways: it starts beside the user's instance, and
  // holding the event it would make the user's own start look for a window it never finds.
  if (!ServiceChildFlag) {
    singleInstanceEvent_ = platform::CreateEvent(platform::FALSE, platform::TRUE, LoadResString(kApplicationTitle));
    if (singleInstanceEvent_ != nullptr && platform::GetLastError() == platform::ERROR_ALREADY_EXISTS)
      return Fail(ForwardToFirstInstance(commandLine, environment.firstInstanceWaitMilliseconds));
  }

  UnattendedFlag = commandLine.hasCommandText ? 1 : 0;
  HeadlessFlag = environment.display ? 0 : 1;
  // The start reads some hundred settings: each hive file is looked at once for all of them.
  std::optional<platform::RegistryReadBatch> startReads(std::in_place);
  if (UserName.empty()) {
    std::string loggedOn;
    platform::GetUserName(loggedOn);
    AssignUserName(loggedOn.substr(0, kUserNameFieldSize - 1));
  }
  Imapi2Present = IsImapi2Available();
  InstalledPath = ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kProductKey, "Installed Path");

  // Before the folder settings are read: a damaged settings file would leave them unset.
  const std::vector<std::string> settingsNotices = RebuildDamagedSettings();
  if (!LoadFolderSettings() && !UnattendedFlag) return Fail(kExitFailed);

  InitProgramLog();
  for (const std::string& notice : settingsNotices) ReportUnattendedFailure(notice);
  // The window's endpoint, the queue and the run locks live in the runtime folder: one that
  // another user could have made first is not used.
  if (const std::string refusal = platform::SessionRuntimeDirRefusal(); !refusal.empty()) {
    ReportUnattendedFailure(refusal);
    return Fail(kExitFailed);
  }
  if (UnattendedFlag) {
    // A settings store that is unreadable, empty or cut short ends here, also in a service child.
    if (const char* missing = MissingSystemFolder()) {
      ReportUnattendedFailure("Fails to locate system folder",
                              FormatText("\"%s\" is not set for user %s", missing, UserName.c_str()));
      return Fail(kExitFailed);
    }
    WriteProgramLog("Starts");
  }
  ApplicationLook = ReadSetting(settings::kApplicationLook);
  ShowStartPage = ReadSetting(settings::kShowStartPage);
  LoadDisplayAndDiscChoices();
  ReadLocaleValues();

  if (!InitViewerSettingsBlock()) return Fail(kExitFailed);
  PreviewFolderName = LoadResString(kPreviewFolderText);

  // Only a user's start shows it: an unattended process keeps its window hidden too.
  if (!UnattendedFlag && !ServiceChildFlag && environment.display && environment.splash)
    splash_ = environment.splash(LoadResString(kLoadingCatalogsText));

  if (!frame_.Create(environment.frameWindows)) return Fail(kExitFailed);
  // Every page's and dialog's Help opens its topic of the program's help page.
  SetHelpTopicHandler(ShowContextHelp);
  if (splash_) frame_.SetSplashText([this](const std::string& text) { splash_->SetText(text); });
  frame_.SetActiveRunCount([this] { return GetActiveRunCount(); });
  frame_.SetHasDisplay(environment.display);
  frame_.TreeView().SetRunCounter([this](int kind, int delta) { CountActiveRun(kind, delta); });
  frame_.TreeView().SetMailAvailable(environment.mailAvailable);
  frame_.SetShellOpenHandler([this](std::string_view command) { OnDDECommand(command); });
  const platform::HWND mainWindow = frame_.GetSafeHwnd();
  const char* windowClass = MainWindowClassOf(CurrentProcessMode());
  endpoint_ = platform::WindowEndpoint::Open(windowClass, mainWindow);
  if (!endpoint_) WriteProgramLog(std::string("Fails to open the endpoint of window class ") + windowClass);

  RegisterFileTypeClass();
  InstallTaskScheduleRemover();
  if (UnattendedFlag) {
    frame_.Window().Show(false);
  } else {
    frame_.Window().Show(true);
    StartQueueReader(mainWindow);
    platform::PostMessage(mainWindow, UM_FIRST_RUN, 1, 0);
  }

  frame_.TreeView().LoadAllTasks();
  if (const platform::HTREEITEM item = frame_.TreeView().ActiveSetItem())
    platform::SendMessage(mainWindow, UM_SELECT_TREE_ITEM, 0, item);

  startReads.reset();
  if (commandLine.hasCommandText) SendCommandTextToOwnWindow(mainWindow, CommandText);
  // Started by the desktop to open a file: as the shell's open command reaches a running one.
  if (commandLine.desktopOpen) OnDDECommand(MakeShellOpenCommand(commandLine.fileName));
  if (environment.startScheduler) StartSchedulerWhenWanted();
  HideSplash();
  return platform::TRUE;
}

void HarrowgleamApp::HideSplash() {
  if (!splash_) return;
  frame_.SetSplashText(nullptr);
  splash_->Hide();
  splash_.reset();
}

void HarrowgleamApp::ReadLocaleValues() {
  if (const auto decimal = platform::LocaleValue(platform::LOCALE_SMONDECIMALSEP); decimal && !decimal->empty())
    MonetarySeparators.decimal = decimal->front();
  if (const auto thousands = platform::LocaleValue(platform::LOCALE_SMONTHOUSANDSEP); thousands && !thousands->empty())
    MonetarySeparators.thousands = thousands->front();
  const std::time_t now = std::time(nullptr);
  if (const std::tm* local = std::localtime(&now); local != nullptr && local->tm_isdst >= 0)
    DaylightFlag = local->tm_isdst > 0 ? 1 : 0;
}

// The values the option pages start from and write back on OK: read here, or OK on such a page
// would store the built-in value over what the user chose.
void HarrowgleamApp::LoadDisplayAndDiscChoices() {
  FullPathFlag = ReadSetting(settings::kFullPath);
  // A service child runs for a user whose own store may be out of reach: the per-user mirror.
  if (Imapi2Present) UseDiscWriterServer = ReadRunUserSetting(settings::kMAPI, kProductKey) == 0 ? 1 : 0;
}

void HarrowgleamApp::StartSchedulerWhenWanted() {
  if (ServiceChildFlag || HeadlessFlag || ReadSetting(settings::kTrayIcon) == 0) return;
  if (IsUserSchedulerRunning()) return;
  platform::ShellExecute(0, "", GetSchedulerProgramPath());
}

void HarrowgleamApp::StartQueueReader(platform::HWND mainWindow) {
  auto reader = std::make_unique<QueueReader>(mainWindow);
  if (reader->Start()) queueReaders_.push_back(std::move(reader));
}

int HarrowgleamApp::ExitInstance(int loopExitCode) {
  endpoint_.reset();
  queueReaders_.clear();
  // Only the folders made for runs and the preview's own folder: the temp path itself may be
  // a folder the user chose.
  RemoveRunTemporaryFiles();
  const std::string tempPath = GetProcessFolder(ProcessFolder::TempPath);
  if (!tempPath.empty() && !PreviewFolderName.empty()) {
    std::string previewFolder = tempPath;
    AppendPathComponent(previewFolder, PreviewFolderName);
    DeleteFolderWhenPresent(previewFolder);
  }
  if (singleInstanceEvent_ != nullptr) platform::CloseHandle(singleInstanceEvent_);
  singleInstanceEvent_ = nullptr;
  CloseAviVideoDevice();
  return exitCode_ != 0 ? exitCode_ : loopExitCode;
}

platform::BOOL HarrowgleamApp::OnDDECommand(std::string_view command) {
  const DdeCommand parsed = ParseDdeCommand(command);
  const platform::HWND mainWindow = frame_.GetSafeHwnd();
  const int kind = GetPathKind(parsed.argument);
  if (parsed.argument.empty() || kind == PATH_MISSING) {
    ReportShellOpenFailure(mainWindow,
                           FormatResourceString(kFileNotFoundText, platform::ToDisplayPath(parsed.argument).c_str()));
    return platform::TRUE;
  }
  if (kind == PATH_FOLDER || mainWindow == 0) return platform::TRUE;
  if (!EqualsIgnoringCase(parsed.command, "open")) {
    ReportShellOpenFailure(mainWindow, LoadResString(kInvalidDdeCommandText));
    return platform::TRUE;
  }
  frame_.Window().BringToForeground();
  const std::string extension = GetFileExtensionPart(parsed.argument);
  if (EqualsIgnoringCase(extension, "hgs") || EqualsIgnoringCase(extension, "hgz")) {
    SendCommandTextToOwnWindow(mainWindow, "\"" + parsed.argument + "\"");
  } else {
    frame_.Window().Show(true);
    frame_.Window().BringToForeground();
  }
  return platform::TRUE;
}

platform::BOOL HarrowgleamApp::PreTranslateMessage(platform::MSG* msg) {
  if (previewTextHasFocus_ && previewTextHasFocus_()) return TranslateAndDispatch(msg);
  return platform::FALSE;
}

platform::BOOL HarrowgleamApp::TranslateAndDispatch(platform::MSG* msg) {
  platform::DispatchMessage(msg);
  return platform::TRUE;
}

void HarrowgleamApp::CountActiveRun(int kind, int delta) {
  activeRunCount_ += delta;
  if (kind == 2) activeRestoreCount_ += delta;
  if (kind == 1 || kind == 3) activeBackupCount_ += delta;
}

}  // namespace harrowg9
