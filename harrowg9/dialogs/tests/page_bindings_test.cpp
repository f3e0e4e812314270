// Every page that keeps its members in the settings store, taken through one table: built from an
// empty store and with built-in values, changed and cancelled, changed and confirmed, and built
// again from what it stored. The expected texts were recorded from the pages as they stood when
// each listed its members by hand; the store listings keep the order the values are written in,
// which the hive keeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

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
#include "platform/base/times.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_prompter.h"
#include "settings_fixture.h"

namespace harrowg9 {
namespace {

using namespace platform;

// The Append overloads each start with a space, so the values run together as one separated line
// and Members has a single leading space to drop. An int 5 adds " 5"; flags are ints too and show
// as 0 or 1.
void Append(std::string& text, int value) { text += " " + std::to_string(value); }
// The quotes make an empty string visible as ''. Quotes inside the value are not escaped, so the
// default notification message shows its own quotes around %Task% within the outer pair.
void Append(std::string& text, const std::string& value) { text += " '" + value + "'"; }
// A comma goes before an item unless the text still ends in the opening bracket, so {"a", "b"}
// gives " [a,b]" and an empty list gives " []".
void Append(std::string& text, const std::vector<std::string>& items) {
  text += " [";
  for (const std::string& item : items) text += (text.back() == '[' ? "" : ",") + item;
  text += "]";
}

// The members of a page as one line, in the order given.
template <class... Values>
std::string Members(const Values&... values) {
  // The fold runs left to right, so the argument order in a row's members function is the order of
  // the numbers in its expected texts. Moving an argument means reordering five or six texts of
  // that row.
  std::string text;
  (Append(text, values), ...);
  // Drops the space the first Append put in front. At least one value is needed: with none, text
  // is empty and substr(1) throws std::out_of_range.
  return text.substr(1);
}

// A date as "today" or "d.m.y", so that the recorded texts do not depend on the day they run.
std::string DateText(int day, int month, int year) {
  // The clock is read in local time at each call, so the day, month and year passed in must be
  // local as well. Parts are written without padding: 29, 2, 2024 gives "29.2.2024".
  SYSTEMTIME today;
  GetLocalTime(&today);
  if (day == today.wDay && month == today.wMonth && year == today.wYear) return "today";
  return std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
}

// Goes from seconds to a UTC file time, then to local time, and only then to calendar parts.
// Skipping the local step could give the neighbouring day near midnight and miss "today" in
// DateText. A failed conversion gives "none", which no row expects.
std::string LocalDateText(std::int64_t seconds) {
  const FILETIME utc = FileTimeFromTimeT(seconds);
  FILETIME local;
  SYSTEMTIME date;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &date))
    return "none";
  return DateText(date.wDay, date.wMonth, date.wYear);
}

// One row of the table: how to build a page, read it and change it, and the texts expected at each
// stage of the test. The text fields point at string literals, so copying a row is cheap and
// nothing needs freeing.
struct PageCase {
  const char* name;
  // Each call builds a new page that the caller owns. The test uses (1, 0) for the page it
  // confirms, (0, 1) for built-in values and (0, 0) for the page read back from the store.
  std::function<std::unique_ptr<COptionPage>(int writeProfile, int builtInDefaults)> make;
  std::function<std::string(COptionPage&)> members;
  // Runs twice on the same page, before Cancel and again before OK, so it has to assign fixed
  // values rather than add to or toggle what is there.
  std::function<void(COptionPage&)> change;
  // Members built from an empty store; with built-in values (none: the page has no such flag).
  const char* fromEmptyStore;
  // A null pointer makes the test skip this stage; it is checked before the comparison, because a
  // std::string must not be compared with a null pointer.
  const char* builtIn;
  // Members after the change and Cancel.
  const char* afterCancel;
  // Members after the change and OK, the store then, and a page built from that store.
  const char* afterOk;
  // The whole listing from StoredValues, compared as one text. A missing value, an extra one or a
  // changed writing order fails the row.
  const char* stored;
  // Differs from afterOk where a member lives only in memory or is stored in another form. The
  // FTP2 row ends OK with password 'fire' but is rebuilt with ''.
  const char* rebuilt;
  // A question OK asks, answered Yes.
  const char* question = nullptr;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in its
// messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const PageCase& pageCase, std::ostream* out) { *out << pageCase.name; }

// A case for page type P: the functions take the page as P.
template <class P>
PageCase Case(const char* name, std::function<std::string(P&)> members,
              std::function<void(P&)> change, const char* fromEmptyStore, const char* builtIn,
              const char* afterCancel, const char* afterOk, const char* stored,
              const char* rebuilt, const char* question = nullptr) {
  // The choice has to be made with if constexpr: the branch not taken is never instantiated, so a
  // page type lacking the two-int constructor still compiles. A type that can be built without
  // arguments takes the first branch and ignores both flags.
  std::function<std::unique_ptr<COptionPage>(int, int)> make;
  if constexpr (std::is_default_constructible_v<P>)
    make = [](int, int) { return std::make_unique<P>(); };
  else
    make = [](int writeProfile, int builtInDefaults) {
      return std::make_unique<P>(writeProfile, builtInDefaults);
    };
  // The table holds rows of many page types, so the typed functions are wrapped to take the base
  // class. The unchecked static_cast holds because a row's functions are only given pages from the
  // same row's make. The initializers are positional: most fields are const char*, so reordering
  // PageCase without this list would compile and mix up the texts.
  return {name,
          make,
          [members](COptionPage& page) { return members(static_cast<P&>(page)); },
          [change](COptionPage& page) { change(static_cast<P&>(page)); },
          fromEmptyStore,
          builtIn,
          afterCancel,
          afterOk,
          stored,
          rebuilt,
          question};
}

// Builds the rows for the parameterized test. In the raw strings a backslash stands for itself and
// line breaks count, so each store listing ends with a newline before its closing parenthesis. The
// Temp Path line appears in every row although no change function sets it; the online login test
// below, which neither creates the machine key nor runs a sheet, does not have it.
std::vector<PageCase> PageCases() {
  // The page type is spelled out in each Case call because P cannot be deduced from a lambda; it
  // then fixes what auto& p means inside both lambdas.
  return {
      Case<CConfigCompressPage>(
          "Compress",
          [](auto& p) {
            // An empty store and the built-in values differ here in multi-volume and retry, 0 1
            // against 1 0, so the two ways of building the page cannot be mistaken for each other.
            return Members(p.m_nCompressionLevel, p.m_nTempFileMode, p.m_bMultiVolume, p.m_nRetry,
                           p.m_nRetryWait, p.m_bUnlimitedSize);
          },
          [](auto& p) {
            p.m_nCompressionLevel = 7;
            p.m_nTempFileMode = 2;
            p.m_bMultiVolume = 1;
            p.m_nRetry = 4;
            p.m_nRetryWait = 45;
            // Starts at 1, so the change sets 0. It is stored as Big, between Multi-Volume and
            // Retry, though it comes last in the members text: the two orders are independent.
            p.m_bUnlimitedSize = 0;
          },
          "5 1 0 1 30 1",
          "5 1 1 0 30 1",
          "5 1 0 1 30 1",
          "7 2 1 4 45 0",
          R"(Configuration - Compress\Compression Level = 7
Configuration - Compress\Use Temporary = 2
Configuration - Compress Advanced\Multi-Volume = 1
Configuration - Compress Advanced\Big = 0
Configuration - Compress Advanced\Retry = 4
Configuration - Compress Advanced\Retry wait = 45
HKLM\ann\Temp Path = "C:\Temp"
)",
          "7 2 1 4 45 0"),
      Case<CConfigCompressFilterPage>(
          "CompressFilter",
          [](auto& p) {
            // Shows both forms of the filter: the joined strings and mode that are stored, and the
            // item lists and use flags the change works on. OK derives the first form from the
            // second, and a rebuilt page has the strings, mode and flags but empty lists.
            return Members(p.m_nFilterMode, p.m_strExclude, p.m_strInclude, p.m_bUseExclusion,
                           p.m_bUseInclusion, p.m_exclusionItems, p.m_inclusionItems);
          },
          [](auto& p) {
            // Only exclusion is switched on, and OK turns that into filter mode 1. m_bUseInclusion
            // stays 0, yet the include text is still stored.
            p.m_bUseExclusion = 1;
            // The second item has a space in it and brings its own quotes. OK joins the items with
            // a space, giving *.tmp "C:\My Temp\*.*", where the quotes keep the path in one piece.
            p.m_exclusionItems = {"*.tmp", "\"C:\\My Temp\\*.*\""};
            // The blanks around the pattern are there to be trimmed: the stored string becomes
            // '*.doc' while the list keeps ' *.doc '.
            p.m_inclusionItems = {" *.doc "};
          },
          "0 '' '' 0 0 [] []",
          "0 '' '' 0 0 [] []",
          "0 '' '' 0 0 [] []",
          R"(1 '*.tmp "C:\My Temp\*.*"' '*.doc' 1 0 [*.tmp,"C:\My Temp\*.*"] [ *.doc ])",
          R"(Configuration - Filters\Filter Mode = 1
Configuration - Filters\Exclude = "*.tmp "C:\My Temp\*.*""
Configuration - Filters\Include = "*.doc"
HKLM\ann\Temp Path = "C:\Temp"
)",
          R"(1 '*.tmp "C:\My Temp\*.*"' '*.doc' 1 0 [] [])"),
      Case<CConfigDateFilterPage>(
          "DateFilter",
          [](auto& p) {
            // The same date is read twice, from the day, month and year members and from m_tAfter,
            // so the row fails if the two stop agreeing. Only the three parts are stored; m_tAfter
            // must match them again in a page built from the store.
            return Members(DateText(p.m_nAfterDay, p.m_nAfterMonth, p.m_nAfterYear),
                           p.m_bDateFilter, LocalDateText(p.m_tAfter));
          },
          [](auto& p) {
            p.SetFilterDate(29, 2, 2024);
            p.m_bDateFilter = 1;
          },
          "'today' 0 'today'",
          "'today' 0 'today'",
          "'today' 0 'today'",
          "'29.2.2024' 1 '29.2.2024'",
          R"(Configuration - Compress\After Filter Enable = 1
Configuration - Compress\After Day = 29
Configuration - Compress\After Month = 2
Configuration - Compress\After Year = 2024
HKLM\ann\Temp Path = "C:\Temp"
)",
          "'29.2.2024' 1 '29.2.2024'"),
      Case<CConfigAdvancedPage>(
          "Advanced",
          [](auto& p) {
            return Members(p.m_bSilent, p.m_bNoProgress, p.m_bNoCatalog, p.m_bTrayMenu,
                           p.m_nNotifyDays, p.m_bNotify, p.m_bOpenFileBackup, p.m_bResetArchiveBit,
                           p.m_bArchiveBitOnly, p.m_bMoveFiles, p.m_bSkipLockedFiles);
          },
          [](auto& p) {
            // m_bNoProgress is not touched here, yet it is 1 after OK and stored as No Progress =
            // 1.
            p.m_bSilent = 1;
            // Cancel puts this back and OK keeps it, but it has no line in the store, so the
            // rebuilt page shows 0 again.
            p.m_bNoCatalog = 1;
            p.m_bTrayMenu = 1;
            p.m_nNotifyDays = 30;
            p.m_bNotify = 1;
            p.m_bOpenFileBackup = 1;
            p.m_bResetArchiveBit = 1;
            // Neither undone by Cancel nor stored: the ninth number is 1 after Cancel, 1 after OK
            // and 0 in the rebuilt page.
            p.m_bArchiveBitOnly = 1;
            p.m_bMoveFiles = 1;
            // Starts at 1, unlike the other flags of this page, so 0 is the value that shows a
            // change.
            p.m_bSkipLockedFiles = 0;
          },
          "0 0 0 0 7 0 0 0 0 0 1",
          "0 0 0 0 7 0 0 0 0 0 1",
          "0 0 0 0 7 0 0 0 1 0 1",
          "1 1 1 1 30 1 1 1 1 1 0",
          R"(Configuration - Auto Backup\No Completion Message = 1
Configuration - Auto Backup\No Progress = 1
Configuration - Compress Advanced\Skip Locked Files = 0
Configuration - Compress Advanced\Move = 1
Configuration - Compress Advanced\Turn off Archive Bit = 1
Configuration - Compress Advanced\Notify = 1
Configuration - Compress Advanced\Day = 30
Configuration - Compress Advanced\Tray = 1
Configuration - Compress Advanced\VSS = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "1 1 0 1 30 1 1 1 0 1 0", "delete the original file"),
      Case<CConfigFolderPage>(
          "Folder",
          [](auto& p) { return Members(p.m_nFolderNames, p.m_bIncludeEmptyFolders); },
          [](auto& p) {
            p.m_nFolderNames = 2;
            p.m_bIncludeEmptyFolders = 1;
          },
          "1 0",
          "1 0",
          "1 0",
          "2 1",
          R"(Configuration - Compress Advanced\Folder Name = 2
Configuration - Compress Advanced\Include Empty Folder = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "2 1"),
      Case<CConfigOverwritePage>(
          "Overwrite", [](auto& p) { return Members(p.m_nTargetFolder); },
          [](auto& p) { p.m_nTargetFolder = 2; }, 
          "0",
          "0",
          "0",
          "2",
          R"(Configuration - Compress Advanced\Overwrite = 2
HKLM\ann\Temp Path = "C:\Temp"
)",
          "2"),
      Case<CConfigRemovableMedia>(
          "RemovableMedia", [](auto& p) { return Members(p.m_nMediaPrepare); },
          [](auto& p) { p.m_nMediaPrepare = 2; }, 
          "1",
          "1",
          "1",
          "2",
          R"(Removable\Media = 2
HKLM\ann\Temp Path = "C:\Temp"
)",
          "2"),
      Case<CConfigLogPage>(
          "Log", [](auto& p) { return Members(p.m_nLogLevel, p.m_bClearLog); },
          [](auto& p) {
            // Written twice on OK, as a number among the user's values and as four bytes, low byte
            // first, under the machine key: 1 becomes 01 00 00 00. The clear flag below goes the
            // same way.
            p.m_nLogLevel = 1;
            p.m_bClearLog = 1;
          },
          "2 0",
          "2 0",
          "2 0",
          "1 1",
          R"(Configuration - Compress Advanced\Log = 1
Configuration - Compress Advanced\Clear Log = 1
HKLM\ann\Temp Path = "C:\Temp"
HKLM\ann\Log = type 3: 01 00 00 00
HKLM\ann\Clear Log = type 3: 01 00 00 00
)",
          "1 1"),
      Case<CNotificationPageS>(
          "Notification",
          [](auto& p) {
            return Members(p.m_strCc, p.m_strMessage, p.m_strSubject, p.m_strTo, p.m_strFrom, p.m_strSmtpServer,
                           p.m_nSmtpPort, p.m_nSmtpSecurity, p.m_strSmtpUser, p.m_strSmtpPassword);
          },
          [](auto& p) {
            p.m_strCc = "bob@example.org";
            p.m_strMessage = "%Task%: %Status%";
            p.m_strSubject = "Backup";
            p.m_strTo = "ann@example.org";
            p.m_strFrom = "hg@example.org";
            p.m_strSmtpServer = "smtp.example.org";
            // The machine copy holds the number as little-endian bytes: 465 is 0x1d1, hence d1 01
            // 00 00 in the listing.
            p.m_nSmtpPort = 465;
            p.m_nSmtpSecurity = 2;
            p.m_strSmtpUser = "ann";
            // Stored scrambled among the user's values, and read back as 'mail' by the rebuilt
            // page. The machine copy lists the other nine values but not the password.
            p.m_strSmtpPassword = "mail";
          },
          "'' 'Backup of '%Task%' completed.  The status is '%Status%'.' '' '' '' '' 587 1 '' ''",
          nullptr,
          "'' 'Backup of '%Task%' completed.  The status is '%Status%'.' '' '' '' '' 587 1 '' ''",
          "'bob@example.org' '%Task%: %Status%' 'Backup' 'ann@example.org' 'hg@example.org' 'smtp.example.org' 465 2 "
          "'ann' 'mail'",
          R"(Notification\From = "hg@example.org"
Notification\To = "ann@example.org"
Notification\Subject = "Backup"
Notification\Cc = "bob@example.org"
Notification\Message = "%Task%: %Status%"
Notification\SMTP Server = "smtp.example.org"
Notification\SMTP Port = 465
Notification\SMTP Security = 2
Notification\SMTP User = "ann"
Notification\SMTP Password = scrambled "mail"
HKLM\ann\Temp Path = "C:\Temp"
HKLM Notification\ann\From = "hg@example.org"
HKLM Notification\ann\To = "ann@example.org"
HKLM Notification\ann\Subject = "Backup"
HKLM Notification\ann\Cc = "bob@example.org"
HKLM Notification\ann\Message = "%Task%: %Status%"
HKLM Notification\ann\SMTP Server = "smtp.example.org"
HKLM Notification\ann\SMTP User = "ann"
HKLM Notification\ann\SMTP Port = type 3: d1 01 00 00
HKLM Notification\ann\SMTP Security = type 3: 02 00 00 00
)",
          "'bob@example.org' '%Task%: %Status%' 'Backup' 'ann@example.org' 'hg@example.org' 'smtp.example.org' 465 2 "
          "'ann' 'mail'"),
      Case<CConfigCD>(
          "CD",
          [](auto& p) {
            return Members(p.m_bMultiSession, p.m_bFinalize, p.m_bEject, p.m_nBurnMethod,
                           p.m_bAutoBurn, p.m_b4GBLimit, p.m_bEraseDisc, p.m_bUseWindowsEngine,
                           p.m_bUdf, p.m_bMemoryZip, p.m_nVerify, p.m_nSpeed, p.m_bDiscMd5);
          },
          [](auto& p) {
            // m_bEraseDisc is not set by this function, but goes from 0 to 1 on OK when the method
            // goes from 2 to 1. It has no stored value of its own, and the rebuilt page shows 1
            // again.
            p.m_nBurnMethod = 1;
            // m_bMultiSession mirrors this flag: the pair reads 1 0 at first and 0 1 after OK, and
            // only Finalize is stored.
            p.m_bFinalize = 1;
            p.m_bEject = 0;
            p.m_bAutoBurn = 1;
            // Stays at 1 after Cancel, the one member of this page whose change is kept; see the
            // sixth number of that text.
            p.m_b4GBLimit = 1;
            // Stored under MAPI as the opposite value, so 1 here gives MAPI = 0, both in the
            // user's values and under the machine key.
            p.m_bUseWindowsEngine = 1;
            p.m_bUdf = 1;
            p.m_bMemoryZip = 1;
            p.m_nVerify = 2;
            p.m_nSpeed = 0;
            p.m_bDiscMd5 = 1;
          },
          "1 0 1 2 0 0 0 0 0 0 0 1 0",
          "1 0 1 2 0 0 0 0 0 0 0 1 0",
          "1 0 1 2 0 1 0 0 0 0 0 1 0",
          "0 1 0 1 1 1 1 1 1 1 2 0 1",
          R"(Burn\Finalize = 1
Burn\Eject = 0
Burn\Auto = 1
Burn\MD5 = 1
Burn\4GB = 1
CD\Method = 1
CD\Speed = 0
CD\UDF = 1
CD\Verify = 2
CD\Memory ZIP = 1
CD\MAPI = 0
HKLM\ann\Temp Path = "C:\Temp"
HKLM\ann\MAPI = type 3: 00 00 00 00
)",
          "0 1 0 1 1 1 1 1 1 1 2 0 1"),
      Case<CConfigFTP1>(
          "FTP1",
          [](auto& p) {
            return Members(p.m_strHost, p.m_bAnonymous, p.m_strLogon, p.m_strPassword, p.m_nPort,
                           p.m_bPassive, p.m_bSavePassword);
          },
          [](auto& p) {
            p.m_strHost = "ftp.example";
            p.m_strLogon = "ann";
            p.m_strPassword = "secret";
            p.m_nPort = 2121;
            p.m_bPassive = 1;
            // With this set, OK stores the password in scrambled form and a rebuilt page has it
            // again; the FTP2 row covers the case where it is off.
            p.m_bSavePassword = 1;
          },
          "'' 0 '' '' 21 0 0",
          "'' 0 '' '' 21 1 0",
          "'' 0 '' '' 21 0 0",
          "'ftp.example' 0 'ann' 'secret' 2121 1 1",
          R"(Quick Connect\Host = "ftp.example"
Quick Connect\Port = 2121
Quick Connect\Anonymous = 0
Quick Connect\Passive = 1
Quick Connect\Logon = "ann"
Quick Connect\Password = scrambled "secret"
Quick Connect\Save Password = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "'ftp.example' 0 'ann' 'secret' 2121 1 1"),
      Case<CConfigFTP2>(
          "FTP2",
          [](auto& p) {
            return Members(p.m_strFirewallHost, p.m_strFirewallLogon, p.m_strFirewallPassword,
                           p.m_nFirewallPort, p.m_nFirewallType, p.m_bFirewallSavePassword);
          },
          [](auto& p) {
            // m_bFirewallSavePassword is left at 0 on purpose for the expected texts: OK then
            // stores an empty Firewall Password, the open page still holds 'fire', and the rebuilt
            // page has ''. The machine copy has no password line.
            p.m_strFirewallHost = "fw.example";
            p.m_strFirewallLogon = "fwuser";
            p.m_strFirewallPassword = "fire";
            // Appears in the machine copy as 55 1f 00 00, since 8021 is 0x1f55 and the low byte
            // comes first.
            p.m_nFirewallPort = 8021;
            p.m_nFirewallType = 3;
          },
          "'' '' '' 21 0 0",
          "'' '' '' 21 0 0",
          "'' '' '' 21 0 0",
          "'fw.example' 'fwuser' 'fire' 8021 3 0",
          R"(Quick Connect\Logon Type = 3
Quick Connect\Firewall Host = "fw.example"
Quick Connect\Firewall Port = 8021
Quick Connect\Firewall Logon = "fwuser"
Quick Connect\Firewall Password = ""
Quick Connect\Firewall Save Password = 0
HKLM\ann\Temp Path = "C:\Temp"
HKLM\ann\Firewall Host = "fw.example"
HKLM\ann\Firewall Logon = "fwuser"
HKLM\ann\Logon Type = type 3: 03 00 00 00
HKLM\ann\Firewall Port = type 3: 55 1f 00 00
HKLM\ann\Firewall Save Password = type 3: 00 00 00 00
)",
          "'fw.example' 'fwuser' '' 8021 3 0"),
      Case<CConfigFTP3>(
          "FTP3",
          [](auto& p) {
            return Members(p.m_nTransferWait, p.m_nTransferRetry, p.m_nTransferTimeout,
                           p.m_bKeepServerTime, p.m_bDownloadTemp, p.m_bUploadTemp,
                           p.m_bKeepLocalTime);
          },
          [](auto& p) {
            // The three numbers differ from one another and from the starting 10, 60 and 30, so
            // two swapped bindings would show in the texts.
            p.m_nTransferWait = 20;
            p.m_nTransferRetry = 5;
            p.m_nTransferTimeout = 40;
            p.m_bKeepServerTime = 1;
            p.m_bDownloadTemp = 1;
            p.m_bUploadTemp = 1;
            p.m_bKeepLocalTime = 1;
          },
          "10 60 30 0 0 0 0",
          "10 60 30 0 0 0 0",
          "10 60 30 0 0 0 0",
          "20 5 40 1 1 1 1",
          R"(Download\Temp = 1
Download\Server Time = 1
Transfer\Retry = 5
Transfer\Wait = 20
Transfer\Timeout = 40
Upload\Temp = 1
Upload\Local Time = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "20 5 40 1 1 1 1"),
      Case<CConfigFTP4>(
          "FTP4",
          [](auto& p) {
            return Members(p.m_nConnectRetry, p.m_nConnectWait, p.m_nConnectTimeout,
                           p.m_strAsciiExtensions, p.m_nTransferMode);
          },
          [](auto& p) {
            p.m_nConnectRetry = 9;
            p.m_nConnectWait = 4;
            p.m_nConnectTimeout = 50;
            // Replaces the whole extension list rather than adding to it. An empty store yields
            // the long default list, while the built-in values leave the string empty.
            p.m_strAsciiExtensions = ".txt;";
            p.m_nTransferMode = 1;
          },
          "7 3 10 '.asp;.bash;.bat;.c;.cfm;.cgi;.cpp;.css;.dhtml;.h;.htaccess;.htm;.html;.htpasswd;.ini;.js;.mak;.php;.phtml;.pl;.pm;.shtml;.text;.txt;.xml;' 2",
          "7 3 10 '' 2",
          "7 3 10 '.asp;.bash;.bat;.c;.cfm;.cgi;.cpp;.css;.dhtml;.h;.htaccess;.htm;.html;.htpasswd;.ini;.js;.mak;.php;.phtml;.pl;.pm;.shtml;.text;.txt;.xml;' 2",
          "9 4 50 '.txt;' 1",
          R"(Connection\Retry = 9
Connection\Wait = 4
Connection\Timeout = 50
FTP\Trans Mode = 1
FTP\Extension = ".txt;"
HKLM\ann\Temp Path = "C:\Temp"
)",
          "9 4 50 '.txt;' 1"),
      Case<CConfigOnlinePage>(
          "Online",
          [](auto& p) { return Members(p.m_strLogon, p.m_strPassword, p.m_bSavePassword); },
          [](auto& p) {
            p.m_strLogon = "ann";
            p.m_strPassword = "cloud";
            p.m_bSavePassword = 1;
          },
          "'' '' 0",
          "'' '' 0",
          "'' '' 0",
          "'ann' 'cloud' 1",
          R"(Online\Logon = "ann"
Online\Password = scrambled "cloud"
Online\Save Password = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "'ann' 'cloud' 1"),
      Case<CConfigExtractPage>(
          "Extract",
          [](auto& p) {
            return Members(p.m_bIgnoreLfn, p.m_bMangleLfn, p.m_nOverwrite, p.m_bRestorePaths,
                           p.m_bIgnoreError, p.m_strRenameMask, p.m_bKeepDamaged, p.m_bAnsiNames,
                           p.m_bIgnoreVolume, p.m_bHardDiskVolumes);
          },
          [](auto& p) {
            // After Cancel this flag, m_bKeepDamaged and m_bAnsiNames still hold 1, while the
            // other changed members go back to what they were.
            p.m_bMangleLfn = 1;
            p.m_nOverwrite = 4;
            p.m_bRestorePaths = 0;
            p.m_bIgnoreError = 1;
            p.m_strRenameMask = "%f-%n";
            p.m_bKeepDamaged = 1;
            p.m_bAnsiNames = 1;
            p.m_bIgnoreVolume = 1;
            // Not stored: 1 after OK, but 0 in the rebuilt page.
            p.m_bHardDiskVolumes = 1;
          },
          "0 0 3 1 0 '%f (%n)' 0 0 0 0",
          "0 0 0 1 1 '%f (%n)' 0 0 0 0",
          "0 1 3 1 0 '%f (%n)' 1 1 0 0",
          "0 1 4 0 1 '%f-%n' 1 1 1 1",
          R"(Configuration - Extract\Mangle LFN = 1
Configuration - Extract\Ignore LFN = 0
Configuration - Extract\Overwrite = 4
Configuration - Extract\Restore Path = 0
Configuration - Extract\Ignore Error = 1
Configuration - Extract\Ignore Volume = 1
Configuration - Extract\Rename Mask = "%f-%n"
Configuration - Extract\ANSI = 1
Configuration - Extract\Partial = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "0 1 4 0 1 '%f-%n' 1 1 1 0"),
      Case<CConfigRestorePage>(
          "Restore",
          [](auto& p) { return Members(p.m_nOverwrite, p.m_bIgnoreError, p.m_bHardDiskVolumes); },
          [](auto& p) {
            p.m_nOverwrite = 1;
            p.m_bIgnoreError = 1;
            // Undone by Cancel but never stored, as on the extract page, so the last number of the
            // rebuilt text is 0.
            p.m_bHardDiskVolumes = 1;
          },
          "3 0 0",
          "0 1 0",
          "3 0 0",
          "1 1 1",
          R"(Restore\Overwrite = 1
Restore\Ignore Error = 1
HKLM\ann\Temp Path = "C:\Temp"
)",
          "1 1 0"),
  };
}

// Joins the settings store fixture with the table, so each row runs as its own test with its own
// set-up and tear-down.
class PageBindingTest : public SettingsTest, public testing::WithParamInterface<PageCase> {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Imapi2Present is a global that outlives the test, so its value is kept here and put back in
    // TearDown.
    savedImapi2_ = Imapi2Present;
    // The disc-writer choice is stored only where the system offers it.
    Imapi2Present = 1;
    // The log page's numbers and the disc page's choice are mirrored only into an existing key.
    CreateUserMachineKey();
  }
  void TearDown() override {
    Imapi2Present = savedImapi2_;
    // Reset to 0 rather than to a saved value, so a disc-writer choice made by one row does not
    // carry over into the next test. The base tear-down comes last, mirroring the order in SetUp.
    UseDiscWriterServer = 0;
    SettingsTest::TearDown();
  }

 private:
  int savedImapi2_ = 0;
};

// One page object goes through the whole sequence, so the order matters: the store must be
// untouched until OK, and whatever Cancel leaves in the members is still there when the second
// sheet opens.
TEST_P(PageBindingTest, LoadsStoresSnapshotsAndResetsAsRecorded) {
  const PageCase& c = GetParam();
  // Shared with the scope, which puts it in place of the normal prompter for the length of the
  // test; the pointer is kept here to queue an answer before OK.
  auto prompter = std::make_shared<ScriptedPrompter>();
  ScopedPrompter scope(prompter);
  // Taken before the page is built, so the comparison after Cancel also fails if merely building
  // or showing the page writes something.
  const std::string emptyStore = StoredValues();

  const std::unique_ptr<COptionPage> page = c.make(1, 0);
  // A binding's member is a variant of pointers. It must hold an int* exactly when its setting is
  // of type Int, checked in both directions. Bindings without a setting have no stored type to
  // compare with and are skipped.
  for (const OptionBinding& binding : page->Bindings()) {
    if (!binding.setting) continue;
    EXPECT_EQ(std::holds_alternative<int*>(binding.member),
              binding.setting->type == SettingType::Int)
        << binding.setting->key << " is bound to a member of another kind";
  }
  EXPECT_EQ(c.members(*page), c.fromEmptyStore) << "from an empty store";
  if (c.builtIn) {
    EXPECT_EQ(c.members(*c.make(0, 1)), c.builtIn) << "built-in values";
  }

  {
    // The block ends this sheet run before the next one takes the same page.
    OptionSheetRun sheet({page.get()});
    // An ASSERT leaves the test at once; changing a page that was never shown would make the later
    // comparisons meaningless.
    ASSERT_TRUE(sheet.ShowPage(page.get()));
    c.change(*page);
    sheet.Cancel();
    EXPECT_EQ(c.members(*page), c.afterCancel) << "after Cancel";
    EXPECT_EQ(StoredValues(), emptyStore) << "Cancel stores nothing";
  }
  {
    OptionSheetRun sheet({page.get()});
    ASSERT_TRUE(sheet.ShowPage(page.get()));
    c.change(*page);
    // Has to be queued before Ok(), because the question comes up inside that call. Rows without a
    // question queue nothing.
    if (c.question) prompter->AnswerMessageBox(IDYES, c.question);
    ASSERT_TRUE(sheet.Ok());
    EXPECT_EQ(c.members(*page), c.afterOk) << "after OK";
    EXPECT_EQ(StoredValues(), c.stored) << "the store after OK";
  }
  // A fresh object is needed here: the page used above would still show members that were never
  // written to the store.
  EXPECT_EQ(c.members(*c.make(0, 0)), c.rebuilt) << "built again from the store";
}

using BindingListTest = SettingsTest;

// A task-script reader or writer finds each value a task carries in the binding lists of the
// thirteen pages a job holds.
TEST_F(BindingListTest, JobPagesBindEverySettingATaskCarriesOnce) {
  // Both flags are 0, as the pages are only asked for their binding lists and nothing is
  // confirmed. The second FTP page, the extract, restore and notification pages are not among the
  // thirteen.
  CConfigCompressPage compress(0, 0);
  CConfigCompressFilterPage filter(0, 0);
  CConfigCD cd(0, 0);
  CConfigRemovableMedia removable(0, 0);
  CConfigAdvancedPage advanced(0, 0);
  CConfigFolderPage folder(0, 0);
  CConfigLogPage log(0, 0);
  CConfigOverwritePage overwrite(0, 0);
  CConfigOnlinePage online(0, 0);
  CConfigDateFilterPage date(0, 0);
  CConfigFTP1 ftp1(0, 0);
  CConfigFTP3 ftp3(0, 0);
  CConfigFTP4 ftp4(0, 0);
  // Counts by the address of the Setting, so a binding has to point at the very object that
  // AllSettings() lists; an equal copy would count as another setting.
  std::map<const Setting*, int> bound;
  for (const COptionPage* page : std::initializer_list<const COptionPage*>{
           &compress, &filter, &cd, &removable, &advanced, &folder, &log, &overwrite, &online,
           &date, &ftp1, &ftp3, &ftp4})
    for (const OptionBinding& binding : page->Bindings())
      if (binding.setting) ++bound[binding.setting];
  for (const Setting* setting : settings::AllSettings()) {
    if (!setting->task) continue;
    // For a setting no page binds, operator[] inserts 0, so it fails here with its section and
    // key; a setting bound by two pages gives 2 and fails too. Settings not marked for tasks are
    // passed over.
    EXPECT_EQ(bound[setting], 1) << setting->section << ": " << setting->key;
  }
}

// First stores a complete login, then confirms with another name and no password. The second OnOK
// still returns true but writes nothing, so the store keeps "ann" with her password instead of
// pairing "bob" with it.
TEST_F(BindingListTest, TheOnlineLoginIsStoredOnlyAsAWhole) {
  CConfigOnlinePage online(1, 0);
  online.m_strLogon = "ann";
  online.m_strPassword = "cloud";
  online.m_bSavePassword = 1;
  ASSERT_TRUE(online.OnOK());
  online.m_strLogon = "bob";
  online.m_strPassword.clear();
  ASSERT_TRUE(online.OnOK());
  EXPECT_EQ(StoredValues(), R"(Online\Logon = "ann"
Online\Password = scrambled "cloud"
Online\Save Password = 1
)");
}

INSTANTIATE_TEST_SUITE_P(EveryStoredPage, PageBindingTest, testing::ValuesIn(PageCases()),
                         [](const testing::TestParamInfo<PageCase>& info) {
                           // googletest accepts only letters, digits and underscores in a test
                           // name and requires each to be unique, so the names in the table must
                           // keep to that.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace harrowg9
