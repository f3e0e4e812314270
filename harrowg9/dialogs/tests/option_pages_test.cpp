/*
 * Checks the option pages without a window: each test fills the settings store, builds pages, sets
 * their members directly and then calls the handlers a dialog would call. Results are read from
 * the members, from the profile and from the machine-wide copy kept per user. The first
 * constructor argument decides whether a page writes to the store, the second whether it takes
 * built-in defaults instead of stored values. Some pages store in OnOK, others when they are left
 * through OnKillActive, and OptionSheetRun drives both for a group of pages. Scripted message box
 * answers must be queued before the call that brings up the box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "harrowg9/core/stored_password.h"
#include "harrowg9/dialogs/config_advanced_page.h"
#include "harrowg9/dialogs/config_cd.h"
#include "harrowg9/dialogs/config_compress_filter_page.h"
#include "harrowg9/dialogs/config_compress_page.h"
#include "harrowg9/dialogs/config_date_filter_page.h"
#include "harrowg9/dialogs/config_extract_page.h"
#include "harrowg9/dialogs/config_folder_page.h"
#include "harrowg9/dialogs/config_ftp1.h"
#include "harrowg9/dialogs/config_ftp2.h"
#include "harrowg9/dialogs/config_ftp3.h"
#include "harrowg9/dialogs/config_ftp4.h"
#include "harrowg9/dialogs/config_log_page.h"
#include "harrowg9/dialogs/config_online_page.h"
#include "harrowg9/dialogs/config_overwrite_page.h"
#include "harrowg9/dialogs/config_removable_media.h"
#include "harrowg9/dialogs/config_restore_page.h"
#include "harrowg9/dialogs/notification_page.h"
#include "harrowg9/dialogs/option_sheet_run.h"
#include "platform/registry/app_profile.h"
#include "platform/ui/scripted_prompter.h"
#include "settings_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

// The thirteen pages a task job holds, in the job's order, built as job builders build them.
struct JobPages {
  // With both arguments 0 a page loads its values from the store and never writes them back.
  CConfigCompressPage compress{0, 0};
  CConfigCompressFilterPage filter{0, 0};
  CConfigCD cd{0, 0};
  CConfigRemovableMedia removable{0, 0};
  CConfigAdvancedPage advanced{0, 0};
  CConfigFolderPage folder{0, 0};
  CConfigLogPage log{0, 0};
  CConfigOverwritePage overwrite{0, 0};
  CConfigOnlinePage online{0, 0};
  CConfigDateFilterPage date{0, 0};
  CConfigFTP1 ftp1{0, 0};
  CConfigFTP3 ftp3{0, 0};
  CConfigFTP4 ftp4{0, 0};

  // The pointers lead into this object's own members, so they are valid only as long as this
  // JobPages lives.
  std::vector<COptionPage*> All() {
    return {&compress,  &filter, &cd,   &removable, &advanced, &folder, &log,
            &overwrite, &online, &date, &ftp1,      &ftp3,     &ftp4};
  }
};

using OptionPagesTest = SettingsTest;

// An empty store does not mean built-in defaults: a value missing from the store has its own
// default, and for some members the two differ. Those members are marked below, because mixing up
// the two sources would show there first.
TEST_F(OptionPagesTest, JobPagesFromAnEmptyStoreCarryTheStoreDefaults) {
  JobPages job;
  EXPECT_EQ(job.compress.m_nCompressionLevel, 5);
  EXPECT_EQ(job.compress.m_nTempFileMode, 1);
  EXPECT_EQ(job.compress.m_bMultiVolume, 0);  // built-in would be 1
  EXPECT_EQ(job.compress.m_nRetry, 1);        // built-in would be 0
  EXPECT_EQ(job.compress.m_nRetryWait, 30);
  EXPECT_EQ(job.compress.m_bUnlimitedSize, 1);
  EXPECT_EQ(job.filter.m_nFilterMode, 0);
  EXPECT_EQ(job.filter.m_strExclude, "");
  EXPECT_EQ(job.cd.m_nBurnMethod, 2);
  EXPECT_EQ(job.cd.m_bMultiSession, 1);
  EXPECT_EQ(job.cd.m_bEraseDisc, 0);
  EXPECT_EQ(job.cd.m_nSpeed, 1);
  EXPECT_EQ(job.cd.m_bEject, 1);
  EXPECT_EQ(job.removable.m_nMediaPrepare, 1);
  EXPECT_EQ(job.advanced.m_bSkipLockedFiles, 1);
  EXPECT_EQ(job.advanced.m_bNotify, 0);
  EXPECT_EQ(job.advanced.m_nNotifyDays, 7);
  EXPECT_EQ(job.folder.m_nFolderNames, 1);
  EXPECT_EQ(job.log.m_nLogLevel, 2);
  EXPECT_EQ(job.overwrite.m_nTargetFolder, 0);
  EXPECT_EQ(job.online.m_bSavePassword, 0);
  EXPECT_EQ(job.date.m_bDateFilter, 0);
  EXPECT_EQ(job.ftp1.m_nPort, 21);
  EXPECT_EQ(job.ftp1.m_bPassive, 0);  // built-in would be 1
  EXPECT_EQ(job.ftp3.m_nTransferRetry, 60);
  EXPECT_EQ(job.ftp3.m_nTransferWait, 10);
  EXPECT_EQ(job.ftp3.m_nTransferTimeout, 30);
  EXPECT_EQ(job.ftp4.m_nTransferMode, 2);
  EXPECT_EQ(job.ftp4.m_nConnectRetry, 7);
  EXPECT_EQ(job.ftp4.m_nConnectWait, 3);
  EXPECT_EQ(job.ftp4.m_nConnectTimeout, 10);
  EXPECT_EQ(job.ftp4.m_strAsciiExtensions, settings::kDefaultAsciiExtensions);
  // This flag comes from the first constructor argument and is what keeps a job's pages from
  // changing the user's settings.
  for (COptionPage* page : job.All()) EXPECT_EQ(page->m_bWriteProfile, 0);
}

// The store is filled with values that differ from the built-in ones, so a page that read it by
// mistake would fail the comparison.
TEST_F(OptionPagesTest, BuiltInDefaultsIgnoreTheStore) {
  WriteSetting(settings::kMultiVolume, 0);
  WriteSetting(settings::kPassive, 0);
  WriteSettingText(settings::kExtension, ".txt;");
  WriteSetting(settings::k4GB, 1);
  EXPECT_EQ(CConfigCompressPage(0, 1).m_bMultiVolume, 1);
  // No retry value is stored here, yet the check still tells the sources apart: reading the store
  // would give its default of 1.
  EXPECT_EQ(CConfigCompressPage(0, 1).m_nRetry, 0);
  EXPECT_EQ(CConfigFTP1(0, 1).m_bPassive, 1);
  EXPECT_EQ(CConfigFTP4(0, 1).m_strAsciiExtensions, "");
  EXPECT_EQ(CConfigExtractPage(0, 1).m_nOverwrite, 0);
  EXPECT_EQ(CConfigExtractPage(0, 1).m_bIgnoreError, 1);
  EXPECT_EQ(CConfigRestorePage(0, 1).m_bIgnoreError, 1);
  // The 4 GB limit is a setting for all tasks: read in any case.
  EXPECT_EQ(CConfigCD(0, 1).m_b4GBLimit, 1);
}

TEST_F(OptionPagesTest, PagesBuiltWithoutWriteProfileNeverWrite) {
  ScopedPrompter prompter(std::make_shared<ScriptedPrompter>());
  JobPages job;
  std::vector<COptionPage*> pages = job.All();
  OptionSheetRun sheet(pages);
  // All pages are shown because OK passes over those that were not, and a page passed over would
  // prove nothing about writing.
  for (COptionPage* page : pages) ASSERT_TRUE(sheet.ShowPage(page));
  job.compress.m_nCompressionLevel = 9;
  job.filter.m_bUseExclusion = 1;
  job.filter.m_exclusionItems = {"*.tmp"};
  job.ftp1.m_strHost = "ftp.example";
  job.ftp1.m_strLogon = "ann";
  job.ftp1.m_strPassword = "secret";
  job.ftp1.m_bSavePassword = 1;
  job.log.m_nLogLevel = 1;
  ASSERT_TRUE(sheet.ShowPage(&job.filter));  // OK leaves it: the page that stores on leaving
  EXPECT_TRUE(sheet.Ok());
  EXPECT_TRUE(StoreIsEmpty());
  // An exclusion list alone gives mode 1; both lists together give 3, as the filter page's own
  // test shows.
  EXPECT_EQ(job.filter.m_nFilterMode, 1) << "the job itself takes the values";
}

TEST_F(OptionPagesTest, OkWritesOnlyThePagesThatWereShown) {
  CConfigCompressPage compress(1, 0);
  CConfigFolderPage folder(1, 0);
  CConfigFTP3 transfer(1, 0);
  // The folder page belongs to the sheet but is never shown, so its change below must not reach
  // the store.
  OptionSheetRun sheet({&compress, &folder, &transfer});
  ASSERT_TRUE(sheet.ShowPage(&compress));
  ASSERT_TRUE(sheet.ShowPage(&transfer));
  compress.m_nCompressionLevel = 8;
  transfer.m_nTransferWait = 25;
  folder.m_nFolderNames = 2;  // changed without its page being shown
  ASSERT_TRUE(sheet.Ok());
  EXPECT_EQ(ReadSetting(settings::kCompressionLevel), 8);
  EXPECT_EQ(ReadSetting(settings::kTransferWait), 25);
  // The fallback -5 comes back only if the entry does not exist. ReadSetting takes no fallback, so
  // it could not tell a missing entry from a stored default.
  EXPECT_EQ(GetProfileInt("Configuration - Compress Advanced", "Folder Name", -5), -5u);
}

TEST_F(OptionPagesTest, CancelPutsBackWhatEachShownPageHeldWhenShown) {
  // 3 differs from the store default 5, so the check after Cancel can tell the value the page held
  // from a default loaded anew.
  WriteSetting(settings::kCompressionLevel, 3);
  CConfigCompressPage compress(1, 0);
  CConfigAdvancedPage advanced(1, 0);
  CConfigFTP1 login(1, 0);
  OptionSheetRun sheet({&compress, &advanced, &login});
  for (COptionPage* page :
       {static_cast<COptionPage*>(&compress), static_cast<COptionPage*>(&advanced),
        static_cast<COptionPage*>(&login)})
    ASSERT_TRUE(sheet.ShowPage(page));
  // These changes come after ShowPage, which has taken the values that Cancel puts back.
  compress.m_nCompressionLevel = 9;
  advanced.m_bMoveFiles = 1;
  advanced.m_nNotifyDays = 30;
  login.m_strHost = "ftp.example";
  sheet.Cancel();
  EXPECT_EQ(compress.m_nCompressionLevel, 3);
  EXPECT_EQ(advanced.m_bMoveFiles, 0);
  EXPECT_EQ(advanced.m_nNotifyDays, 7);
  EXPECT_EQ(login.m_strHost, "");
  EXPECT_EQ(ReadSetting(settings::kCompressionLevel), 3);
  // The fallback text shows that no host entry was ever created.
  EXPECT_EQ(GetProfileString("Quick Connect", "Host", "none"), "none");
}

TEST_F(OptionPagesTest, ServiceChildRunsReadTheUsersMachineWideCopy) {
  // The profile says one thing, the user's machine-wide copy another.
  WriteSetting(settings::kLog, 0);
  // What an earlier version copied there.
  WriteUserMachineString(kProductKey, "Firewall Password", "old");
  WriteSetting(settings::kLogonType, 0);
  WriteSettingText(settings::kTo, "profile@example.org");
  WriteSettingText(settings::kSmtpServer, "smtp.profile.example");
  {
    // The writing pages live in a block of their own, so the pages built later can get their
    // values only from what was stored.
    CConfigLogPage log(1, 0);
    log.m_nLogLevel = 1;
    log.m_bClearLog = 1;
    CConfigFTP2 firewall(1, 0);
    firewall.m_nFirewallType = 3;
    firewall.m_strFirewallHost = "fw.example";
    firewall.m_nFirewallPort = 8021;
    firewall.m_strFirewallPassword = "fire";
    firewall.m_bFirewallSavePassword = 1;
    CNotificationPageS notification;
    notification.m_strTo = "mirror@example.org";
    notification.m_strSmtpServer = "smtp.mirror.example";
    notification.m_nSmtpPort = 2525;
    notification.m_nSmtpSecurity = 2;
    notification.m_strSmtpPassword = "mail secret";
    ASSERT_TRUE(firewall.OnOK());  // creates the user's key before the log page's numbers
    ASSERT_TRUE(log.OnOK());
    ASSERT_TRUE(notification.OnOK());
  }
  // Every user reads the machine's settings: passwords stay in the user's own.
  EXPECT_EQ(GetUserMachineString(kProductKey, "Firewall Password", "none"), "none");
  // The fallback "none" proves that the entry is absent and not merely empty.
  EXPECT_EQ(GetUserMachineString(settings::kNotification, "SMTP Password", "none"), "none");
  // OnOK wrote the new values to the profile too. They are set back so that the two sources
  // disagree again: log level 0 in the profile, 1 in the machine-wide copy.
  WriteSetting(settings::kLog, 0);
  WriteSetting(settings::kLogonType, 0);
  WriteSettingText(settings::kTo, "profile@example.org");

  // From here on, pages read their settings from the user's machine-wide copy. The flag is global,
  // so it has to be cleared again before the test ends.
  ServiceChildFlag = 1;
  CConfigLogPage log(0, 0);
  EXPECT_EQ(log.m_nLogLevel, 1);
  EXPECT_EQ(log.m_bClearLog, 1);
  CConfigFTP2 firewall(0, 0);
  EXPECT_EQ(firewall.m_nFirewallType, 3);
  EXPECT_EQ(firewall.m_strFirewallHost, "fw.example");
  EXPECT_EQ(firewall.m_nFirewallPort, 8021);
  // The machine-wide copy holds no password, as checked above, so this one comes from the user's
  // own profile even in a service child run.
  EXPECT_EQ(firewall.m_strFirewallPassword, "fire");
  const CNotificationPageS notification;
  EXPECT_EQ(notification.m_strTo, "mirror@example.org");
  EXPECT_EQ(notification.m_strSmtpServer, "smtp.mirror.example");
  EXPECT_EQ(notification.m_nSmtpPort, 2525);
  EXPECT_EQ(notification.m_nSmtpSecurity, 2);
  EXPECT_EQ(notification.m_strSmtpPassword, "mail secret");

  // Another user's runs find nothing of ann's and take the defaults.
  AssignUserName("bob");
  // The copy is kept by user name: bob gets the default 2, neither ann's mirrored 1 nor the 0 in
  // the profile.
  EXPECT_EQ(CConfigLogPage(0, 0).m_nLogLevel, 2);
  EXPECT_EQ(CConfigFTP2(0, 0).m_nFirewallType, 0);
  EXPECT_EQ(CNotificationPageS().m_strMessage,
            "Backup of '%Task%' completed.  The status is '%Status%'.");

  // With the flag cleared and ann back, the profile is the source again, so the log level is its 0
  // and not the mirrored 1.
  ServiceChildFlag = 0;
  AssignUserName("ann");
  EXPECT_EQ(CConfigLogPage(0, 0).m_nLogLevel, 0);
  EXPECT_EQ(CConfigFTP2(0, 0).m_nFirewallType, 0);
}

TEST_F(OptionPagesTest, TheLogPagesNumbersNeedTheUsersKey) {
  CConfigLogPage log(1, 0);
  log.m_nLogLevel = 1;
  // OnOK succeeds even without the user's key; only the machine-wide copy of the number is left
  // out, so the read below gives its fallback -1.
  ASSERT_TRUE(log.OnOK());
  EXPECT_EQ(GetUserMachineInt(kProductKey, "Log", -1), -1);
  CreateUserMachineKey();
  // The same page with the same value now reaches the copy, so the key alone made the difference.
  ASSERT_TRUE(log.OnOK());
  EXPECT_EQ(GetUserMachineInt(kProductKey, "Log", -1), 1);
}

TEST_F(OptionPagesTest, ALongestPasswordIsStoredAs88CharactersAndReadsBack) {
  // The longest password that is accepted, 59 characters, as the refusal further down shows.
  const std::string password(kMaxPasswordLength, 'p');
  CConfigFTP1 login(1, 0);
  login.m_strHost = "ftp.example";
  login.m_strLogon = "ann";
  login.m_strPassword = password;
  login.m_bSavePassword = 1;
  ASSERT_TRUE(login.OnOK());
  const std::string stored = GetProfileString("Quick Connect", "Password");
  EXPECT_EQ(stored.size(), 88u);
  // The plain password must not appear anywhere in the stored text, though a new page can still
  // recover it.
  EXPECT_EQ(stored.find(password), std::string::npos);
  EXPECT_EQ(CConfigFTP1(0, 0).m_strPassword, password);

  ScopedPrompter prompter(std::make_shared<ScriptedPrompter>());
  std::static_pointer_cast<ScriptedPrompter>(CurrentPrompter())->AnswerMessageBox(IDOK, "59");
  // One character past the limit, 59 + 1 = 60, makes OnOK fail before it replaces the stored
  // password.
  login.m_strPassword += "x";
  EXPECT_FALSE(login.OnOK()) << "a 60th character is refused";
  EXPECT_EQ(GetProfileString("Quick Connect", "Password"), stored);
}

TEST_F(OptionPagesTest, PasswordsAreStoredOnlyWhenSaveIsTicked) {
  CConfigFTP1 login(1, 0);
  login.m_strHost = "ftp.example";
  login.m_strLogon = "ann";
  login.m_strPassword = "secret";
  login.m_bSavePassword = 1;
  ASSERT_TRUE(login.OnOK());
  // Makes sure there is a stored password to clear; otherwise the check after unticking would
  // prove little.
  ASSERT_FALSE(GetProfileString("Quick Connect", "Password").empty());
  login.m_bSavePassword = 0;
  ASSERT_TRUE(login.OnOK());
  // Unticking overwrites the entry with an empty text. A removed entry would give "none" here, and
  // one left alone would still give the old password.
  EXPECT_EQ(GetProfileString("Quick Connect", "Password", "none"), "");
  EXPECT_EQ(login.m_strPassword, "secret") << "the page keeps what was typed";

  CConfigFTP2 firewall(1, 0);
  firewall.m_nFirewallType = 1;
  firewall.m_strFirewallHost = "fw.example";
  firewall.m_strFirewallPassword = "fire";
  // The save box was never ticked, so the password typed above is accepted for the page but not
  // stored.
  ASSERT_TRUE(firewall.OnOK());
  EXPECT_EQ(GetProfileString("Quick Connect", "Firewall Password", "none"), "");
  EXPECT_EQ(GetUserMachineString(kProductKey, "Firewall Password", "none"), "none");

  CConfigOnlinePage online(1, 0);
  online.m_strLogon = "ann";
  online.m_strPassword = "cloud";
  online.m_bSavePassword = 1;
  ASSERT_TRUE(online.OnOK());
  EXPECT_EQ(CConfigOnlinePage(0, 0).m_strPassword, "cloud");
  online.m_bSavePassword = 0;
  ASSERT_TRUE(online.OnOK());
  // Read through a new page, because the one above still holds what was typed.
  EXPECT_EQ(CConfigOnlinePage(0, 0).m_strPassword, "");
}

TEST_F(OptionPagesTest, RefusedPagesWriteNothing) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  // The answers are queued in the order in which the four pages below are refused.
  prompter->AnswerMessageBox(IDOK, "Please enter Login ID");
  prompter->AnswerMessageBox(IDOK, "Please enter Firewall information.");
  prompter->AnswerMessageBox(IDOK, "Please enter some recipients");
  prompter->AnswerMessageBox(IDOK, "between 0 and 9");

  CConfigFTP1 login(1, 0);
  // A host without a login id is what gets the page refused.
  login.m_strHost = "ftp.example";
  EXPECT_FALSE(login.OnOK());
  CConfigFTP2 firewall(1, 0);
  // A firewall type is chosen, but no host is given for it.
  firewall.m_nFirewallType = 2;
  EXPECT_FALSE(firewall.OnOK());
  CNotificationPageS notification;
  // A sender without a recipient is incomplete.
  notification.m_strFrom = "ann@example.org";
  EXPECT_FALSE(notification.OnOK());
  CConfigCompressPage compress(1, 0);
  // Just above the accepted range of 0 to 9.
  compress.m_nCompressionLevel = 10;
  EXPECT_FALSE(compress.OnOK());
  // One check covers all four refusals, since the pages share the store and none of them may have
  // written to it.
  EXPECT_TRUE(StoreIsEmpty());

  login.m_bAnonymous = 1;  // no login id is asked for then
  EXPECT_TRUE(login.OnOK());
}

TEST_F(OptionPagesTest, NoUnchosenRadioGroupIsStoredAsMinusOne) {
  CConfigRestorePage restore(1, 0);
  EXPECT_FALSE(restore.HasOverwriteChoice()) << "the default 3 lies outside the page's choices";
  // -1 must not be stored: OnOK puts back the 3 that was loaded and leaves the overwrite entry
  // alone, while the page's other settings are still written.
  restore.m_nOverwrite = -1;  // what a view reads from a group without a choice
  ASSERT_TRUE(restore.OnOK());
  EXPECT_EQ(restore.m_nOverwrite, 3);
  EXPECT_EQ(GetProfileInt("Restore", "Overwrite", 77), 77u) << "the stored value stays";
  EXPECT_EQ(ReadSetting(settings::kRestoreIgnoreError), 0);
  // 2 is one of the page's choices, so this time the entry is written.
  restore.m_nOverwrite = 2;
  ASSERT_TRUE(restore.OnOK());
  EXPECT_EQ(ReadSetting(settings::kRestoreOverwrite), 2);

  CConfigRemovableMedia media(1, 0);
  media.m_nMediaPrepare = -1;
  CConfigOverwritePage target(1, 0);
  target.m_nTargetFolder = -1;
  CConfigFTP4 connection(1, 0);
  connection.m_nTransferMode = -1;
  // Each page is left with -1, yet the reads below give 1, 0 and 2, the same values the pages take
  // from an empty store.
  ASSERT_TRUE(media.OnOK() && target.OnOK() && connection.OnOK());
  EXPECT_EQ(ReadSetting(settings::kMedia), 1);
  EXPECT_EQ(ReadSetting(settings::kTargetFolderOverwrite), 0);
  EXPECT_EQ(ReadSetting(settings::kTransMode), 2);
}

TEST_F(OptionPagesTest, UnofferedStoredChoicesStayButRunsActOnOfferedOnes) {
  // 3 is a value neither page offers as a choice.
  WriteSetting(settings::kMedia, 3);
  WriteSetting(settings::kTargetFolderOverwrite, 3);
  CConfigRemovableMedia media(1, 0);
  CConfigOverwritePage target(1, 0);
  // The action methods turn the 3 into 1 and 0 for the run but leave the members as they are,
  // which is why OnOK below can store the 3 again.
  EXPECT_EQ(media.MediaPrepareAction(), 1);
  EXPECT_EQ(target.TargetFolderAction(), 0);
  ASSERT_TRUE(media.OnOK() && target.OnOK());
  EXPECT_EQ(ReadSetting(settings::kMedia), 3);
  EXPECT_EQ(ReadSetting(settings::kTargetFolderOverwrite), 3);
}

TEST_F(OptionPagesTest, DateFilterRefusesDaysTheCalendarDoesNotHave) {
  // Month and year are valid, so the day alone makes this stored date unusable.
  WriteSetting(settings::kAfterDay, 32);
  WriteSetting(settings::kAfterMonth, 1);
  WriteSetting(settings::kAfterYear, 2020);
  CConfigDateFilterPage fromStore(0, 0);
  // Built-in defaults start from the current date, which gives the fallback something to be
  // compared with.
  const CConfigDateFilterPage today(0, 1);
  EXPECT_EQ(fromStore.m_nAfterDay, today.m_nAfterDay) << "a stored day 32 gives way to today";

  CConfigDateFilterPage date(1, 0);
  // One case for each limit: day 0, a day February lacks, month 13 and a year before 1900.
  EXPECT_FALSE(date.SetFilterDate(0, 3, 2021));
  EXPECT_FALSE(date.SetFilterDate(30, 2, 2021));
  EXPECT_FALSE(date.SetFilterDate(1, 13, 2021));
  EXPECT_FALSE(date.SetFilterDate(1, 1, 1899));
  // Accepted because 2024 is a leap year; the 29th is the last day of that February.
  ASSERT_TRUE(date.SetFilterDate(29, 2, 2024));
  date.m_bDateFilter = 1;
  // This page stores its values when it is left, so no OnOK is needed.
  ASSERT_TRUE(date.OnKillActive());
  EXPECT_EQ(ReadSetting(settings::kAfterDay), 29);
  EXPECT_EQ(ReadSetting(settings::kAfterMonth), 2);
  EXPECT_EQ(ReadSetting(settings::kAfterYear), 2024);
  EXPECT_EQ(ReadSetting(settings::kAfterFilterEnable), 1);

  date.m_tAfter = 0;  // the picker holds no date
  // Without a date the page is not refused; it stores the first day of a month in 1980 instead.
  ASSERT_TRUE(date.OnKillActive());
  EXPECT_EQ(ReadSetting(settings::kAfterDay), 1);
  EXPECT_EQ(ReadSetting(settings::kAfterYear), 1980);
}

TEST_F(OptionPagesTest, FilterPageChecksAndStoresWhenLeft) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  CConfigCompressFilterPage filter(1, 0);
  CConfigCompressPage compress(1, 0);
  OptionSheetRun sheet({&filter, &compress});
  ASSERT_TRUE(sheet.ShowPage(&filter));
  filter.m_bUseInclusion = 1;
  prompter->AnswerMessageBox(IDOK, "'Use inclusion filter'");
  // ShowPage first asks the active page whether it can be left. The refusal makes it return false,
  // and the filter page stays active with nothing stored.
  EXPECT_FALSE(sheet.ShowPage(&compress)) << "an empty list with its box on keeps the page";
  EXPECT_EQ(sheet.ActivePage(), &filter);
  EXPECT_TRUE(StoreIsEmpty());

  filter.AddInclusionGroup(1);
  filter.AddExclusionFolder("C:\\My Temp");
  ASSERT_TRUE(sheet.ShowPage(&compress));
  // Mode 3 means both filters are on. The test ticked only the inclusion box, so adding the folder
  // has turned on exclusion as well.
  EXPECT_EQ(ReadSetting(settings::kFilterMode), 3);
  // A folder becomes a pattern for everything in it, and the quotes keep the blank in its name
  // from splitting it in two.
  EXPECT_EQ(ReadSettingText(settings::kExclude), "\"C:\\My Temp\\*.*\"");

  // Read back, the group is one item per pattern, and a folder with a blank stays one item.
  CConfigCompressFilterPage again(1, 0);
  // The constructor loads the texts; the item lists are checked only after this call.
  again.OnInitDialog();
  EXPECT_EQ(again.m_inclusionItems.size(), 21u);
  ASSERT_EQ(again.m_exclusionItems.size(), 1u);
  // Storing unchanged lists must give the same text again, so that opening and leaving the page
  // does not alter the filter.
  ASSERT_TRUE(again.OnKillActive());
  EXPECT_EQ(ReadSettingText(settings::kExclude), "\"C:\\My Temp\\*.*\"");

  // Both boxes off still stores both texts and mode 0.
  again.m_bUseExclusion = again.m_bUseInclusion = 0;
  ASSERT_TRUE(again.OnKillActive());
  EXPECT_EQ(ReadSetting(settings::kFilterMode), 0);
  EXPECT_FALSE(ReadSettingText(settings::kInclude).empty());

  // A ';'-separated text from an older task is split at the ';'.
  again.m_strInclude = "*.doc;*.txt;";
  again.FillLists();
  EXPECT_EQ(again.m_inclusionItems, (std::vector<std::string>{"*.doc", "*.txt"}));

  prompter->AnswerMessageBox(IDOK, "There are no items selected to remove");
  // An empty selection brings up the message and returns false, with the list unchanged.
  EXPECT_FALSE(CConfigCompressFilterPage::RemoveItems(again.m_inclusionItems, {}));
  // The numbers are positions in the list: 0 removes "*.doc" and leaves "*.txt".
  EXPECT_TRUE(CConfigCompressFilterPage::RemoveItems(again.m_inclusionItems, {0}));
  EXPECT_EQ(again.m_inclusionItems, (std::vector<std::string>{"*.txt"}));
}

TEST_F(OptionPagesTest, PageRulesOnShowingAndOk) {
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);

  // A disc or removable target never writes directly into the file.
  CConfigCompressPage compress(0, 0);
  compress.m_nTempFileMode = 2;
  compress.m_bDiscOrRemovableTarget = 1;
  // Opening the page applies the rule: mode 2, the direct write, falls back to 1 because of the
  // target set above.
  compress.OnInitDialog();
  EXPECT_EQ(compress.m_nTempFileMode, 1);
  EXPECT_FALSE(compress.OffersDirectWrite());

  // A system-state task backs up no open files; silent implies no progress; declining the move
  // warning keeps the sources.
  CConfigAdvancedPage advanced(1, 0);
  advanced.m_bSystemStateTask = 1;
  advanced.m_bOpenFileBackup = 1;
  advanced.OnInitDialog();
  advanced.m_bSilent = 1;
  advanced.m_bMoveFiles = 1;
  // Answering No does not refuse the page: OnOK still succeeds, but the move is stored as 0.
  prompter->AnswerMessageBox(IDNO, "delete the original file after backup");
  ASSERT_TRUE(advanced.OnOK());
  EXPECT_EQ(ReadSetting(settings::kVSS), 0);
  EXPECT_EQ(ReadSetting(settings::kNoProgress), 1);
  EXPECT_EQ(ReadSetting(settings::kMove), 0);
  advanced.m_nNotifyDays = 14;
  // The comparison is with the last snapshot, not with the store: 14 days count as a change until
  // SnapshotValues takes them over.
  EXPECT_TRUE(advanced.ReminderChangedSinceSnapshot());
  advanced.SnapshotValues();
  EXPECT_FALSE(advanced.ReminderChangedSinceSnapshot());

  // No folder names, no empty folders.
  CConfigFolderPage folder(0, 0);
  folder.m_bIncludeEmptyFolders = 1;
  folder.m_nFolderNames = 0;
  // Setting the member does not start the rule, so the handler for the choice is called by hand.
  folder.OnFolderNamesChosen();
  EXPECT_EQ(folder.m_bIncludeEmptyFolders, 0);

  // The disc method's two flags follow it; no speed chosen stores 1.
  for (const auto& [method, erase, multi] : {std::tuple{0, 0, 0}, {1, 1, 0}, {2, 0, 1}}) {
    // The method has to be stored before the page is built, since the constructor derives the
    // flags from it.
    WriteSetting(settings::kMethod, method);
    CConfigCD cd(1, 0);
    EXPECT_EQ(cd.m_bEraseDisc, erase) << method;
    EXPECT_EQ(cd.m_bMultiSession, multi) << method;
  }
  CConfigCD cd(1, 0);
  cd.m_nSpeed = -1;
  ASSERT_TRUE(cd.OnOK());
  EXPECT_EQ(ReadSetting(settings::kSpeed), 1);

  // Long-name choices exclude each other, also as stored.
  WriteSetting(settings::kMangleLfn, 1);
  WriteSetting(settings::kIgnoreLfn, 1);
  // With both stored as 1, loading keeps the mangle choice and clears the ignore choice.
  CConfigExtractPage extract(0, 0);
  EXPECT_EQ(extract.m_bIgnoreLfn, 0);
  // A choice made on the page wins over the earlier one, so this time the mangle choice is
  // cleared.
  extract.SetIgnoreLfn(1);
  EXPECT_EQ(extract.m_bMangleLfn, 0);

  // "Add" appends each chosen extension, also when it is already there.
  CConfigFTP4 connection(0, 1);
  connection.OnAddExtensions({".txt"});
  connection.OnAddExtensions({".txt"});
  EXPECT_EQ(connection.m_strAsciiExtensions, ".txt;.txt;");
}

TEST_F(OptionPagesTest, TheDiscWriterChoiceIsStoredOnlyWhereTheSystemOffersIt) {
  // The flag is global; its value is kept here and put back at the end for the tests that follow.
  const int imapi = Imapi2Present;
  Imapi2Present = 0;
  CConfigCD cd(1, 0);
  cd.m_bUseWindowsEngine = 1;
  ASSERT_TRUE(cd.OnOK());
  // OnOK succeeds, but the choice is not written: the fallback 77 shows that there is no entry.
  EXPECT_EQ(GetProfileInt("CD", "MAPI", 77), 77u);
  EXPECT_EQ(UseDiscWriterServer.load(), 0);

  Imapi2Present = 1;
  // The machine-wide number checked below is read from under the user's key, so the key is created
  // before OnOK.
  CreateUserMachineKey();
  ASSERT_TRUE(cd.OnOK());
  // The stored value runs opposite to the member: choosing the Windows engine stores 0, in the
  // profile and in the machine-wide copy alike.
  EXPECT_EQ(ReadSetting(settings::kMAPI), 0);
  EXPECT_EQ(GetUserMachineInt(kProductKey, "MAPI", 77), 0);
  EXPECT_EQ(UseDiscWriterServer.load(), 1);
  // OnOK has set this global as a side effect, so it is cleared by hand.
  UseDiscWriterServer = 0;
  Imapi2Present = imapi;
}

}  // namespace
}  // namespace harrowg9
