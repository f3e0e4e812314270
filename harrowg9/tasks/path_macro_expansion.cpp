#include "harrowg9/tasks/path_macro_expansion.h"

#include <array>
#include <strings.h>

#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/registry_helpers.h"
#include "common/shell_folders.h"
#include "platform/base/display_path.h"
#include "platform/base/path_map.h"
#include "platform/process/shell_special_folders.h"
#include "platform/process/shell_user_dirs.h"
#include "platform/registry/registry.h"

namespace harrowg9 {

namespace {

constexpr const char* kWindowsVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kWabKey = "Software\\Microsoft\\WAB\\WAB4";

enum class MacroKind {
  kFolder,  // a shell folder
  kProgramFiles,
  kCommonFiles,
  kUserName,        // the folder that holds the documents folder
  kOutlookExpress,  // the mail identity below an application-data folder
  kMailClient,      // the desktop's mail client's folder
  kNoFolder,        // a program this system does not have
  kContacts,        // the address-book file
};

struct Macro {
  const char* name;
  MacroKind kind;
  int csidl;
};

// Searched in order; the first name that matches without regard to case wins.
constexpr std::array kMacros{
    Macro{"<COMMON_DESKTOPDIRECTORY>", MacroKind::kFolder, platform::CSIDL_COMMON_DESKTOPDIRECTORY},
    Macro{"<COMMON_STARTMENU>", MacroKind::kFolder, platform::CSIDL_COMMON_STARTMENU},
    Macro{"<COMMON_STARTUP>", MacroKind::kFolder, platform::CSIDL_COMMON_STARTUP},
    Macro{"<RECENT>", MacroKind::kFolder, platform::CSIDL_RECENT},
    Macro{"<COMMON_SENDTO>", MacroKind::kFolder, platform::CSIDL_SENDTO},
    Macro{"<SENDTO>", MacroKind::kFolder, platform::CSIDL_SENDTO},
    Macro{"<DESKTOPDIRECTORY>", MacroKind::kFolder, platform::CSIDL_DESKTOPDIRECTORY},
    Macro{"<STARTMENU>", MacroKind::kFolder, platform::CSIDL_STARTMENU},
    Macro{"<STARTUP>", MacroKind::kFolder, platform::CSIDL_STARTUP},
    Macro{"<PROGRAM_FILES>", MacroKind::kProgramFiles, 0},
    Macro{"<COMMON_FILES>", MacroKind::kCommonFiles, 0},
    Macro{"<DOCUMENTS>", MacroKind::kFolder, platform::CSIDL_PERSONAL},
    Macro{"<USER NAME>", MacroKind::kUserName, 0},
    Macro{"<COMMON_DOCUMENTS>", MacroKind::kFolder, platform::CSIDL_COMMON_DOCUMENTS},
    Macro{"<FAVORITES>", MacroKind::kFolder, platform::CSIDL_FAVORITES},
    Macro{"<COMMON_FAVORITES>", MacroKind::kFolder, platform::CSIDL_COMMON_FAVORITES},
    Macro{"<PICTURES>", MacroKind::kFolder, platform::CSIDL_MYPICTURES},
    Macro{"<MUSIC>", MacroKind::kFolder, platform::CSIDL_MYMUSIC},
    Macro{"<VIDEO>", MacroKind::kFolder, platform::CSIDL_MYVIDEO},
    Macro{"<COMMON_PICTURES>", MacroKind::kFolder, platform::CSIDL_COMMON_PICTURES},
    Macro{"<COMMON_MUSIC>", MacroKind::kFolder, platform::CSIDL_COMMON_MUSIC},
    Macro{"<COMMON_VIDEO>", MacroKind::kFolder, platform::CSIDL_COMMON_VIDEO},
    Macro{"<SYSTEM>", MacroKind::kFolder, platform::CSIDL_SYSTEM},
    Macro{"<WINDOWS>", MacroKind::kFolder, platform::CSIDL_WINDOWS},
    Macro{"<LOCAL_OUTLOOK_EXPRESS>", MacroKind::kOutlookExpress, platform::CSIDL_LOCAL_APPDATA},
    Macro{"<OUTLOOK_EXPRESS>", MacroKind::kOutlookExpress, platform::CSIDL_APPDATA},
    // The system's own mail: here, the desktop's mail client's.
    Macro{"<LOCAL_WINDOWS_MAIL>", MacroKind::kMailClient, 0},
    Macro{"<WINDOWS_MAIL>", MacroKind::kMailClient, 0},
    Macro{"<CONTACTS>", MacroKind::kContacts, platform::CSIDL_APPDATA},
    Macro{"<LOCAL_OUTLOOK>", MacroKind::kNoFolder, 0},
    Macro{"<OUTLOOK>", MacroKind::kNoFolder, 0},
    Macro{"<FONTS>", MacroKind::kFolder, platform::CSIDL_FONTS},
    Macro{"<APPDATA>", MacroKind::kFolder, platform::CSIDL_APPDATA},
    // The roaming folder, like "<APPDATA>": scripts written with this name rely on it.
    Macro{"<LocalAppData>", MacroKind::kFolder, platform::CSIDL_APPDATA},
    Macro{"<COMMON_APPDATA>", MacroKind::kFolder, platform::CSIDL_COMMON_APPDATA},
};

const Macro* FindMacro(std::string_view name) {
  for (const Macro& macro : kMacros) {
    if (name.size() == std::char_traits<char>::length(macro.name) &&
        strncasecmp(name.data(), macro.name, name.size()) == 0) {
      return &macro;
    }
  }
  return nullptr;
}

// A folder of the user's desktop where it is, whether or not it is there now (a backup of a
// missing folder names the folder); empty for a kind of folder this system does not have.
std::string KnownFolder(int csidl) {
  const std::string location = platform::SpecialFolderLocation(csidl);
  return location.empty() ? std::string() : platform::ToWindowsPath(location);
}

std::string FolderOrRegistryValue(int csidl, const char* value) {
  std::string folder = GetSpecialFolderPathString(csidl);
  if (!folder.empty()) return folder;
  return ReadRegistryString(platform::HKEY_LOCAL_MACHINE, kWindowsVersionKey, value);
}

// The name of the first mail identity; empty when there is none.
std::string FirstIdentity() {
  platform::HKEY key = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, "Identities", platform::KEY_READ, &key) !=
      platform::ERROR_SUCCESS) {
    return {};
  }
  char name[4161] = {};
  platform::DWORD size = sizeof name;
  const bool found = platform::RegEnumKeyEx(key, 0, name, &size) == platform::ERROR_SUCCESS;
  platform::RegCloseKey(key);
  return found ? std::string(name, size) : std::string();
}

// The address-book file; empty when it cannot be found.
std::string ContactsFile() {
  const std::string named = ReadRegistryString(platform::HKEY_CURRENT_USER, std::string(kWabKey) + "\\Wab File Name", "");
  if (!named.empty() && !IsRelativePath(named)) return named;
  const std::string appData = GetSpecialFolderPathString(platform::CSIDL_APPDATA);
  if (appData.empty()) return {};
  const std::string fileName = ReadRegistryString(platform::HKEY_CURRENT_USER, kWabKey, "Wab File Name");
  if (!fileName.empty()) return appData + "\\" + fileName;
  const std::string book = appData + "\\Microsoft\\Address Book";
  return GetPathKind(book) == PATH_FOLDER ? JoinPath(book, "*.wab") : std::string();
}

// The folder the macro stands for; empty when this system has none.
std::string MacroFolder(const Macro& macro) {
  switch (macro.kind) {
    case MacroKind::kFolder:
      return KnownFolder(macro.csidl);
    case MacroKind::kProgramFiles: return GetProgramFilesFolder();
    case MacroKind::kCommonFiles: return GetCommonFilesFolder();
    case MacroKind::kUserName: {
      std::string documents = KnownFolder(platform::CSIDL_PERSONAL);
      if (!documents.empty()) StripFileName(documents);
      return documents;
    }
    case MacroKind::kOutlookExpress: {
      const std::string appData = GetSpecialFolderPathString(macro.csidl);
      const std::string identity = FirstIdentity();
      if (appData.empty() || identity.empty()) return {};
      return JoinPath(JoinPath(JoinPath(appData, "Identities"), identity), "Microsoft\\Outlook Express");
    }
    case MacroKind::kMailClient: {
      const std::string mail = platform::MailClientFolder();
      return mail.empty() ? std::string() : platform::ToWindowsPath(mail);
    }
    case MacroKind::kNoFolder:
    case MacroKind::kContacts: return {};
  }
  return {};
}

}  // namespace

std::string ExpandPathMacros(std::string_view text) {
  const std::size_t open = text.find('<');
  if (open == std::string_view::npos) return std::string(text);
  const std::string_view fromMacro = text.substr(open);
  const std::size_t close = fromMacro.find('>');
  if (close == std::string_view::npos) return std::string(text);
  const Macro* macro = FindMacro(fromMacro.substr(0, close + 1));
  if (macro == nullptr) return std::string(text);
  if (macro->kind == MacroKind::kContacts) {
    // The file itself: whatever follows the macro is not used.
    const std::string contacts = ContactsFile();
    return contacts.empty() ? std::string(text) : contacts;
  }
  const std::string folder = MacroFolder(*macro);
  // A missing folder would turn the tail into a path at the root of a drive.
  if (folder.empty()) return std::string(text);
  return JoinPath(folder, fromMacro.substr(close + 1));
}

std::string SourceForDisplay(std::string_view source) { return platform::ToDisplayPath(ExpandPathMacros(source)); }

std::string GetProgramFilesFolder() { return FolderOrRegistryValue(platform::CSIDL_PROGRAM_FILES, "ProgramFilesDir"); }

std::string GetCommonFilesFolder() {
  return FolderOrRegistryValue(platform::CSIDL_PROGRAM_FILES_COMMON, "CommonFilesDir");
}

}  // namespace harrowg9
