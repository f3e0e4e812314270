// The disc writer switch: what it stores where, what its menu item shows, and which back end
// the disc questions then use; the commands open the installed dialogs with the drive each
// stored, and say so in the log when there are none; Format Disc formats the chosen drive.
#include "harrowg9/shell/disc_commands.h"

#include <gtest/gtest.h>

#include <memory>
#include <variant>

#include "common/registry_helpers.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/disc/disc_back_end.h"
#include "harrowg9/disc/disc_command_dialogs.h"
#include "hgtest/disk_service_mock.h"
#include "hgtest/test_root.h"
#include "platform/base/drive_table.h"
#include "platform/registry/registry.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"

namespace harrowg9 {
namespace {

// Drives HandleDiscCommand with command ids and checks what it leaves behind: process globals,
// stored settings, registry values, log text and calls to an emulated disk service. The fixture
// gives each test a named settings store, the user "ann", no product key and Windows version 6.
// Tests set UseDiscWriterServer and, where needed, install dialog callbacks with
// SetDiscCommandDialogs before they send a command. Those callbacks outlive a test unless it
// installs an empty set again, since TearDown resets only the registry key and the three globals.
class DiscCommandsTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    NameSettingsStore();
    AssignUserName("ann");
    platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, kProductKey);
    WindowsMajorVersion = 6;
  }
  void TearDown() override {
    platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, kProductKey);
    Imapi2Present = 0;
    UseDiscWriterServer = 0;
    WindowsMajorVersion = 6;
    ProcessStateTest::TearDown();
  }
  // Falls back to -1, which no row stores, so a value that was never written can be told from a
  // stored 0 or 1.
  static int MachineValue() { return GetUserMachineInt(kProductKey, "MAPI", -1); }
};

TEST_F(DiscCommandsTest, SwitchStoresTheChoiceAndShowsTheKitChecked) {
  // MAPI is stored as the inverse of the switch: in the first row the server flag goes from 1 to 0
  // and MAPI becomes 1. The third row has no user key, so the setting is stored but the machine
  // value reads -1. Without the interface, in the fourth row, the flag stays 0 and the item is
  // disabled.
  const struct {
    int major, imapi, serverBefore;
    bool keyExists;
    int serverAfter, storedMapi, machineMapi;
    bool enabled, checked, usesServer;
  } cases[] = {
      {6, 1, 1, true, 0, 1, 1, true, true, false},
      {6, 1, 0, true, 1, 0, 0, true, false, true},
      {6, 1, 1, false, 0, 1, -1, true, true, false},
      {6, 0, 0, true, 0, 1, 1, false, true, false},
      // Version 5 with the interface: the switch works, the kit stays in use.
      {5, 1, 0, true, 1, 0, 0, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.major << c.imapi << c.serverBefore << c.keyExists);
    platform::RegDeleteTree(platform::HKEY_LOCAL_MACHINE, kProductKey);
    if (c.keyExists) {
      platform::HKEY key = nullptr;
      // The subkey carries the name given to AssignUserName in SetUp; the machine value is written
      // only when this key is already there.
      ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_LOCAL_MACHINE, (std::string(kProductKey) + "\\ann").c_str(),
                                         platform::KEY_WRITE, &key),
                platform::ERROR_SUCCESS);
      platform::RegCloseKey(key);
    }
    WindowsMajorVersion = c.major;
    Imapi2Present = c.imapi;
    UseDiscWriterServer = c.serverBefore;
    EXPECT_TRUE(HandleDiscCommand(0, ID_TOGGLE_DISC_WRITER));
    EXPECT_EQ(UseDiscWriterServer, c.serverAfter);
    EXPECT_EQ(ReadSetting(settings::kMAPI), c.storedMapi);
    EXPECT_EQ(MachineValue(), c.machineMapi);
    // Asked after the toggle, so the check mark shows the new choice: checked goes with a flag of
    // 0.
    const DiscWriterToggleState state = OnUpdateToggleDiscWriter();
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
    // The flag alone does not decide: the second and the last row both end with 1, but only
    // version 6 then uses the server.
    EXPECT_EQ(UsesDiscWriterServer(), c.usesServer);
  }
}

TEST_F(DiscCommandsTest, WithoutDialogsTheCommandsSayItInTheLog) {
  UseDiscWriterServer = 0;
  for (const platform::WPARAM command : {ID_ERASE_DISC, ID_EJECT_DISC, ID_DISC_INFORMATION, ID_FORMAT_DISC})
    EXPECT_TRUE(HandleDiscCommand(0, command));
  // An id that is not a disc command comes back as not handled.
  EXPECT_FALSE(HandleDiscCommand(0, ID_START_EXIT_TIMER));
  const std::string log = LogText();
  for (const char* dialog : {"Erase disc", "Eject disc", "Device information", "Format disc"})
    EXPECT_NE(log.find(dialog), std::string::npos) << dialog;
}

TEST_F(DiscCommandsTest, CommandsOpenTheDialogsWithTheStoredDriveAndFormatStoresTheChoice) {
  UseDiscWriterServer = 0;
  // Three different numbers, so a dialog opened with another command's setting shows in the
  // recorded text.
  WriteSetting(kEraseDriveSetting, 2);
  WriteSetting(kEjectDriveSetting, 3);
  WriteSetting(kFormatDriveSetting, 4);
  std::string opened;
  const auto note = [&](const char* dialog, platform::HWND owner, int index) {
    opened += std::string(dialog) + " " + std::to_string(owner) + " " + std::to_string(index) + "|";
  };
  SetDiscCommandDialogs({
      .erase = [&](platform::HWND owner, int index) { note("erase", owner, index); },
      .eject = [&](platform::HWND owner, int index) { note("eject", owner, index); },
      .format =
          [&](platform::HWND owner, int index, const std::string& caption, const std::string& okText,
              FormatDriveChoice& choice) {
            // Caption and button text are joined to the name, so the expected "format 17 4" also
            // proves that both arrive empty.
            note(("format" + caption + okText).c_str(), owner, index);
            choice = {.listIndex = 1, .driveNumber = 4};
            return platform::IDCANCEL;
          },
      .deviceInfo = [&] { opened += "info|"; },
  });
  for (const platform::WPARAM command : {ID_ERASE_DISC, ID_EJECT_DISC, ID_DISC_INFORMATION, ID_FORMAT_DISC})
    EXPECT_TRUE(HandleDiscCommand(17, command));
  EXPECT_EQ(opened, "erase 17 2|eject 17 3|info|format 17 4|");
  // The dialog filled in list index 1 but answered Cancel, so the stored 4 stays.
  EXPECT_EQ(ReadSetting(kFormatDriveSetting), 4);
  // The callbacks refer to this test's local variables, so they must be gone before it returns.
  SetDiscCommandDialogs({});
}

TEST_F(DiscCommandsTest, FormatDiscFormatsTheChosenDriveOrTellsTheUserWhyNot) {
  hgtest::DiskServiceMock service;
  if (!service.Ready()) GTEST_SKIP() << "the emulated disk service did not start";
  const std::string folder = hgtest::MakeTempDir("disc");
  const char letter = platform::DeclareVirtualDrive({.folder = folder, .type = platform::DRIVE_CDROM});
  service.AddMedium("sr2", folder);
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  SetDiscCommandDialogs({.format = [&](platform::HWND, int, const std::string&, const std::string&,
                                       FormatDriveChoice& choice) {
    // Drive numbers count from zero at A, so drive D would be 3.
    choice = {.listIndex = 1, .driveNumber = letter - 'A'};
    return platform::IDOK;
  }});

  EXPECT_TRUE(HandleDiscCommand(17, ID_FORMAT_DISC));
  // After OK the setting keeps the list index, not the drive number.
  EXPECT_EQ(ReadSetting(kFormatDriveSetting), 1);
  // The medium is unmounted before it is formatted and mounted again afterwards.
  EXPECT_EQ(service.TakeCalls(), (std::vector<std::string>{"Unmount sr2", "Format sr2 vfat label= erase= interactive=True",
                                                          "Mount sr2"}));

  // Refused: the user is told, over the main window, in the program's words and the service's.
  service.SetRefusing(true);
  prompter->AnswerMessageBox(platform::IDOK,
                             "The removable disk could not be formatted.\n\nNot authorized to perform operation");
  EXPECT_TRUE(HandleDiscCommand(17, ID_FORMAT_DISC));
  // The count covers the whole test, so the successful format before it showed no message.
  ASSERT_EQ(prompter->Asked().size(), 1u);
  EXPECT_EQ(std::get<platform::MessageBoxRequest>(prompter->Asked()[0].request).owner, 17u);
  EXPECT_TRUE(service.TakeCalls().empty());
  EXPECT_NE(LogText().find(std::string("Format disc: drive ") + letter + ": could not be formatted"), std::string::npos)
      << LogText();
  SetDiscCommandDialogs({});
}

}  // namespace
}  // namespace harrowg9
