/*
 * Turns a row of a fixed table, or a template's own sources and filters, into a job ready for the
 * wizard or the script writer. MakePresetTask finds the row, keeps the sources whose macros expand
 * here, fills a reset job and then sets filters on the job's pages. The command lookup reads the
 * same table, so a kind, its command, its name text and its sources stay together in one row.
 */
#include "harrowg9/taskimport/preset_tasks.h"

#include "common/path_helpers.h"
#include "common/resource_strings.h"
#include "common/shell_folders.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "platform/base/temp_names.h"
#include "platform/process/shell_special_folders.h"

namespace harrowg9 {
namespace {

struct PresetKind {
  int kind;
  platform::UINT command;
  platform::UINT nameText;
  std::vector<std::string> sources;  // before quoting
};

const std::vector<PresetKind>& PresetKinds() {
  static const std::vector<PresetKind> kinds = {
      {0, ID_PRESET_EMAILS, 47962, {"<LOCAL_OUTLOOK_EXPRESS>\\*.*"}},
      {1, ID_PRESET_CONTACTS, 47967, {"<CONTACTS>"}},
      {2, ID_PRESET_FAVORITES, 47960, {"<FAVORITES>\\*.*"}},
      {3, ID_PRESET_SETTINGS, 47961,
       {"<COMMON_DESKTOPDIRECTORY>\\*.*", "<COMMON_STARTMENU>\\*.*", "<COMMON_STARTUP>\\*.*", "<RECENT>\\*.*",
        "<SENDTO>\\*.*", "<DESKTOPDIRECTORY>\\*.*", "<STARTMENU>\\*.*"}},
      {4, ID_PRESET_DOCUMENTS, 47957, {"<DOCUMENTS>\\*.*"}},
      {5, ID_PRESET_PHOTOS, 47959, {"<PICTURES>\\*.*"}},
      {6, ID_PRESET_MUSIC, 47958, {"<MUSIC>\\*.*"}},
      {7, ID_PRESET_OUTLOOK_FOLDERS, 48001, {"<OUTLOOK>\\*.*"}},
      {8, ID_PRESET_SYSTEM_STATE, 47968, {"<SYSTEMSTATE>"}},
      {9, ID_PRESET_VIDEOS, 48312, {"<VIDEO>\\*.*"}},
      {10, ID_PRESET_REGISTRY, 48314,
       {"<SYSTEM>\\Config\\System", "<SYSTEM>\\Config\\Default", "<SYSTEM>\\Config\\SAM",
        "<SYSTEM>\\Config\\Security", "<SYSTEM>\\Config\\Software", "<SYSTEM>\\Config\\Components"}},
      {11, ID_PRESET_WINDOWS_MAIL, 47999, {"<LOCAL_WINDOWS_MAIL>\\*.*"}},
  };
  return kinds;
}

// The pointer goes into the static const table, which lives until the program ends, so it stays
// valid. A kind without a row gives null, and the template kind is one of these.
const PresetKind* FindKind(int kind) {
  for (const PresetKind& each : PresetKinds())
    if (each.kind == kind) return &each;
  return nullptr;
}

// The closing blank lets entries be joined by plain appending. MakePresetTask leaves the last
// blank in its source list, while BuildTempFoldersExcludeList takes it off.
std::string Quoted(const std::string& text) { return "\"" + text + "\" "; }

// A source whose macro this system has a folder for (or that has none).
bool ExistsHere(const std::string& source) { return ExpandPathMacros(source).find('<') == std::string::npos; }

constexpr int kDocumentsKind = 4;
constexpr int kSettingsKind = 3;
constexpr int kSystemStateKind = 8;
constexpr int kRegistryKind = 10;

}  // namespace

PresetTask MakePresetTask(int kind, const std::string& name, const std::string& sources, const std::string& include,
                          const std::string& exclude, int includeSubfolders) {
  PresetTask preset;
  const PresetKind* known = FindKind(kind);
  // A template needs a name and has no table row; the other kinds need a row. Past this check
  // known is null only for a template, so each use of it below depends on the kind. Kind 12, for
  // example, returns with both job and missingKind empty.
  if (kind == kTemplateTaskKind ? name.empty() : known == nullptr) return preset;
  std::string sourceList = sources;
  if (kind != kTemplateTaskKind) {
    sourceList.clear();
    // The system state is the run engine's own source, not a folder.
    for (const std::string& source : known->sources)
      if (kind == kSystemStateKind || ExistsHere(source)) sourceList += Quoted(source);
    // The startup folder of this user as it stands, when the system knows it.
    if (kind == kSettingsKind) {
      if (const std::string startup = GetSpecialFolderPathString(platform::CSIDL_STARTUP); !startup.empty())
        sourceList += Quoted(JoinPath(startup, "*.*"));
    }
    if (sourceList.empty()) {
      // A filled missingKind beside a null job tells the caller that the kind is known but has no
      // source here.
      preset.missingKind = LoadResString(known->nameText);
      return preset;
    }
  }
  auto job = std::make_unique<CTaskJob>();
  job->Reset();
  job->m_nSourceKind = kind;
  job->m_nWizardWord = 1;
  job->m_bIncludeSubfolders = includeSubfolders;
  job->m_nArchiveFormat = 0;
  job->m_bDiscTarget = 0;
  job->m_nRemoteKind = 0;
  const std::string taskName = kind == kTemplateTaskKind ? name : LoadResString(known->nameText);
  preset.target = JoinPath(GetProcessFolder(ProcessFolder::BackupFolderPath), taskName) +
                  (kind == kSystemStateKind ? ".bkf" : ".zip");
  job->m_strScriptPath = MakeTaskScriptPath(taskName);
  job->m_strSources = sourceList;
  // These two kinds override the caller's includeSubfolders.
  if (kind == kDocumentsKind || kind == kRegistryKind) job->m_bIncludeSubfolders = 0;
  // The pages are created before the code below dereferences m_pCompressFilter and m_pAdvanced.
  job->CreatePages();
  if (kind == kTemplateTaskKind) {
    auto& filter = *job->m_pCompressFilter;
    // Both lists give 3, exclude alone 1, include alone 2 and neither 0: include "*.doc" with an
    // empty exclude gives 2.
    filter.m_nFilterMode = !include.empty() && !exclude.empty() ? 3 : !exclude.empty() ? 1 : !include.empty() ? 2 : 0;
    filter.m_strInclude = include;
    filter.m_strExclude = exclude;
  } else if (kind == kDocumentsKind) {
    if (const std::string temporary = BuildTempFoldersExcludeList(); !temporary.empty()) {
      job->m_pCompressFilter->m_nFilterMode = 1;
      job->m_pCompressFilter->m_strExclude = temporary;
    }
  } else if (kind == kRegistryKind) {
    job->m_pAdvanced->m_bOpenFileBackup = 1;
  }
  preset.job = std::move(job);
  return preset;
}

std::string BuildTempFoldersExcludeList() {
  std::string list;
  for (std::string folder : {GetProcessFolder(ProcessFolder::TempPath), platform::GetTempPath(),
                             GetSpecialFolderPathString(platform::CSIDL_INTERNET_CACHE)}) {
    if (!folder.empty()) list += Quoted(JoinPath(folder, "*.*"));
  }
  // Drops the blank after the last entry. The test is needed because pop_back on an empty string
  // is undefined.
  if (!list.empty()) list.pop_back();
  return list;
}

std::string MissingPresetKindText(const std::string& taskName) {
  return taskName + ": this kind of source does not exist on this system.";
}

int PresetKindOfCommand(platform::UINT command) {
  for (const PresetKind& each : PresetKinds())
    if (each.command == command) return each.kind;
  return -1;
}

// Class 6 gives 2 to 7, 9, 10 and 11; class 5 gives 0 to 10; class 3 gives 0 to 9, because the
// registry kind needs a class above 3.
std::vector<int> FirstRunPresetKinds(int osClass) {
  std::vector<int> kinds;
  if (osClass < 6) kinds.insert(kinds.end(), {0, 1});
  kinds.insert(kinds.end(), {2, 3, 4, 5, 6, 7});
  if (osClass >= 3 && osClass <= 5) kinds.push_back(kSystemStateKind);
  kinds.push_back(9);
  if (osClass > 3) kinds.push_back(kRegistryKind);
  if (osClass > 5) kinds.push_back(11);
  return kinds;
}

}  // namespace harrowg9
