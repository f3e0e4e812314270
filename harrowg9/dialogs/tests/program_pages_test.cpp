/*
 * Fills in fields of the setup and preview pages, calls OnOK and checks what reached the
 * process-wide values and the settings store. The folders in use must be set before a setup page
 * is built, because its fields show them from construction on. Tests that save a setup page first
 * give it the operations from Recording(), which note each request in the fixture instead of
 * touching the disk. The last test saves nothing and looks only at the flags and the order of the
 * default options pages.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harrowg9/core/preview_options.h"
#include "harrowg9/dialogs/config_preview_page.h"
#include "harrowg9/dialogs/config_setup_page.h"
#include "harrowg9/dialogs/default_options_pages.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/scripted_prompter.h"
#include "settings_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

// Adds to the store fixture the process-wide state these pages read and change, plus the lists and
// counters that the recording operations fill.
class ProgramPagesTest : public SettingsTest {
 protected:
  // The base class goes first, since it names and empties the store. The folders are then set in
  // the process only, so their stored settings still read as empty until a page saves them.
  void SetUp() override {
    SettingsTest::SetUp();
    SetProcessFolder(ProcessFolder::BackupSetPath, "C:\\HG\\Catalogs");
    SetProcessFolder(ProcessFolder::BackupFolderPath, "D:\\MyBackup");
    SetProcessFolder(ProcessFolder::ScriptFolderPath, "C:\\HG\\Scripts");
    SetProcessFolder(ProcessFolder::LogFolderPath, "C:\\HG\\Logs");
    SetProcessFolder(ProcessFolder::TempPath, "C:\\Tmp");
    savedPreview_ = GetPreviewProcessOptions();
  }
  // Clearing the registry keys does not reach the preview options or FullPathFlag, so both are put
  // back here. The five folders need no such step: the next SetUp sets each of them again.
  void TearDown() override {
    SetPreviewProcessOptions(savedPreview_);
    FullPathFlag = 0;
    SettingsTest::TearDown();
  }

  // Operations that record what they were asked and fail where told.
  SetupFolderOperations Recording(bool catalogCopyFails = false) {
    // The lambdas hold this fixture's pointer, so a page given these operations must not be used
    // after the test. Copies note only a label and the destination, and of the three only the
    // catalog copy can be told to fail.
    SetupFolderOperations operations;
    operations.createDirectoryTree = [this](const std::string& folder) {
      created.push_back(folder);
    };
    operations.copyTaskScriptFilesTree = [this](const std::string&, const std::string& to) {
      copied.push_back("scripts " + to);
      return true;
    };
    operations.copyJournalAndLogFilesTree = [this](const std::string&, const std::string& to) {
      copied.push_back("logs " + to);
      return true;
    };
    operations.copyIndexFilesTree = [this, catalogCopyFails](const std::string&,
                                                             const std::string& to) {
      copied.push_back("catalogs " + to);
      return !catalogCopyFails;
    };
    operations.reloadTasks = [this] { ++reloads; };
    operations.redrawCatalogItems = [this] { ++redraws; };
    return operations;
  }

  std::vector<std::string> created;
  std::vector<std::string> copied;
  int reloads = 0;
  int redraws = 0;

 private:
  PreviewProcessOptions savedPreview_;
};

// Nothing is stored yet, so the folders must come from the process and the flags from the
// defaults.
TEST_F(ProgramPagesTest, SetupPageShowsTheFoldersInUse) {
  CConfigSetupPage setup(1);
  EXPECT_EQ(setup.m_strCatalogFolder, "C:\\HG\\Catalogs");
  EXPECT_EQ(setup.m_strTempPath, "C:\\Tmp") << "an empty stored Temp Path shows the one in use";
  EXPECT_EQ(setup.m_bCheckAssociation, 1);
  EXPECT_EQ(setup.m_bNoSplash, 0);
  EXPECT_EQ(setup.m_bNoStartPage, 0);
}

// Only the script folder differs from the one in use, so exactly one copy is expected; the new
// path must then appear in the process, the store and the machine-wide key.
TEST_F(ProgramPagesTest, MovingTheScriptFolderCopiesScriptsAndReloadsTheTasks) {
  CConfigSetupPage setup(1);
  setup.m_folderOperations = Recording();
  setup.m_strScriptFolder = "E:\\Scripts";
  ASSERT_TRUE(setup.OnOK());
  EXPECT_EQ(copied, (std::vector<std::string>{"scripts E:\\Scripts"}));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(GetProcessFolder(ProcessFolder::ScriptFolderPath), "E:\\Scripts");
  EXPECT_EQ(ReadSettingText(settings::kScriptFolderPath), "E:\\Scripts");
  // The section is the user name that the base fixture assigns, so this reads the product key's
  // subkey for that user.
  EXPECT_EQ(GetProductMachineString("ann", "Script Folder Path", ""), "E:\\Scripts");
  // The backup and temporary folders are stored whether changed or not.
  EXPECT_EQ(ReadSettingText(settings::kBackupFolderPath), "D:\\MyBackup");
  EXPECT_EQ(ReadSettingText(settings::kTempPath), "C:\\Tmp");
  EXPECT_EQ(redraws, 0);
}

// Pins the order of work in OnOK: the log folder is already in use when the catalog copy fails,
// the catalog folder keeps its old value, and the backup folder, stored later, is never written.
TEST_F(ProgramPagesTest, AFailedCatalogMoveStoresWhatCameBeforeAndNothingAfter) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(IDOK, "Failed to move the catalogs!");
  CConfigSetupPage setup(1);
  setup.m_folderOperations = Recording(true);
  setup.m_strLogFolder = "E:\\Logs";
  setup.m_strCatalogFolder = "E:\\Catalogs";
  setup.m_strBackupFolder = "E:\\Backup";
  EXPECT_FALSE(setup.OnOK());
  EXPECT_EQ(GetProcessFolder(ProcessFolder::LogFolderPath), "E:\\Logs");
  EXPECT_EQ(GetProcessFolder(ProcessFolder::BackupSetPath), "C:\\HG\\Catalogs");
  EXPECT_EQ(ReadSettingText(settings::kBackupFolderPath), "");
  EXPECT_EQ(reloads, 0);
}

TEST_F(ProgramPagesTest, CatalogPathDisplayIsWrittenOnlyWhenChanged) {
  CConfigSetupPage setup(1);
  setup.m_folderOperations = Recording();
  ASSERT_TRUE(setup.OnOK());
  // 77 is just the fallback passed in, so getting it back proves that the first OnOK left the
  // value unwritten.
  EXPECT_EQ(GetProfileInt("Configuration", "Full Path", 77), 77u);
  setup.m_bFullCatalogPath = 1;
  ASSERT_TRUE(setup.OnOK());
  EXPECT_EQ(ReadSetting(settings::kFullPath), 1);
  EXPECT_EQ(FullPathFlag.load(), 1);
  EXPECT_EQ(redraws, 1);
}

TEST_F(ProgramPagesTest, PreviewPageChangesTheProcessOptionsAndTheStore) {
  CConfigPreviewPage preview(1);
  preview.m_strSkipTypes = "*.iso";
  preview.m_bSizeLimit = 1;
  preview.m_nSizeLimit = 5;
  preview.m_nSizeUnit = 0;
  preview.m_bSingleClickView = 0;
  preview.OnDefaultFont();
  ASSERT_TRUE(preview.OnOK());
  PreviewProcessOptions options = GetPreviewProcessOptions();
  // Units are decimal: 5 in unit 0 is 5 * 1000 bytes, and in unit 2, further down, 5 * 1000000.
  EXPECT_EQ(options.block.sizeLimitBytes, 5000);
  // The page closes the list with a semicolon, and the store has to receive the same completed
  // text.
  EXPECT_EQ(options.skipTypeText, "*.iso;");
  // The sense is reversed between page and options: single-click view off means noPreview on.
  EXPECT_EQ(options.noPreview, 1);
  EXPECT_STREQ(options.textFont.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(ReadSettingText(settings::kSkipPreviewTypeEdit), "*.iso;");
  EXPECT_EQ(ReadSetting(settings::kTextFontSize), -11);
  EXPECT_EQ(ReadSetting(settings::kNoPreview), 1);

  preview.m_nSizeUnit = 2;
  ASSERT_TRUE(preview.OnOK());
  EXPECT_EQ(GetPreviewProcessOptions().block.sizeLimitBytes, 5000000);
  preview.m_nSizeLimit = 0;
  ASSERT_TRUE(preview.OnOK());
  EXPECT_EQ(GetPreviewProcessOptions().block.sizeLimitBytes, 5000000) << "0 keeps the limit";
}

}  // namespace

namespace {

// Comparing the identifiers as one vector checks number and order together, so adding, removing or
// moving a page means changing this list as well.
TEST_F(ProgramPagesTest, TheDefaultOptionsSheetWritesTheStoreFromEveryPageButExtractInTheTreeOrder) {
  const auto pages = MakeDefaultOptionsPages();
  std::vector<platform::UINT> templates;
  for (const auto& page : pages) {
    EXPECT_EQ(page->m_bWriteProfile, 1) << page->Caption();
    templates.push_back(page->TemplateId());
  }
  EXPECT_EQ(templates, (std::vector<platform::UINT>{30355, 10, 30356, 12, 30376, 30342, 30000,
                                                    30347, 30400, 30354, 30350, 30352, 30353,
                                                    30366, 30358, 30351, 28, 27}));
}

}  // namespace
}  // namespace harrowg9
