// hg-task: writes task scripts from key=value pairs and shows what a task script holds, for
// tests and for users who script their tasks.
//   hg-task --help           (every key of write, with its values and its default)
//   hg-task write SCRIPT key=value...
//   hg-task show SCRIPT
//   hg-task folders          (the five folder settings, as POSIX paths; empty when not set)
// A value may come from elsewhere than the command line, which every local user can read (give
// the code and the passwords so): KEY:stdin takes the next line of standard input, KEY:file=PATH
// the file's first line, KEY:env=NAME the variable NAME; a secret given on the command line is
// written, with a warning on standard error.
// Values not given take the user's defaults, as a new task does. Paths are taken in POSIX form
// (or in Windows form) and stored in Windows form; a server's or disc's target is its own path,
// never one of this machine's drives. `show` prints the sources (their folder macros expanded)
// and the target in POSIX form. A command not understood (none, an unknown key) shows the keys
// on standard error with exit code 2; other errors go to standard error with exit code 1, and
// nothing is written then.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/path_creation.h"
#include "common/path_helpers.h"
#include "common/path_queries.h"
#include "common/quoted_texts.h"
#include "harrowg9/core/folder_settings.h"
#include "harrowg9/core/process_state.h"
#include "common/text_compare.h"
#include "harrowg9/dialogs/settings_store.h"
#include "harrowg9/dialogs/settings_table.h"
#include "harrowg9/tasks/path_macro_expansion.h"
#include "harrowg9/tasks/task_job.h"
#include "harrowg9/tasks/task_paths.h"
#include "harrowg9/tasks/task_record_settings.h"
#include "harrowg9/tasks/task_script_reader.h"
#include "harrowg9/tasks/task_script_writer.h"
#include "platform/base/display_path.h"

namespace harrowg9 {
namespace {

using settings::AllSettings;

struct Failure {
  std::string message;
  // The command was not understood: the keys are shown too, and the exit code is 2.
  bool usage = false;
};

// A key of the command: a number or text of the job, read and written by two functions.
struct NamedKey {
  const char* name;
  std::function<std::string(const CTaskJob&)> show;
  std::function<void(CTaskJob&, const std::string&)> set;
};

int ParseNumber(const std::string& key, const std::string& text) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (text.empty() || used != text.size()) throw Failure{"bad number for " + key + ": '" + text + "'"};
  return value;
}

std::string WindowsPath(const std::string& path) { return platform::FromDisplayPath(path); }

// The target of a task that goes to a server or a disc is a path there.
bool TargetIsRemote(const CTaskJob& job) { return job.m_nRemoteKind != 0 || job.m_bDiscTarget != 0; }

NamedKey NumberKey(const char* name, int CTaskJob::*member) {
  return {name, [member](const CTaskJob& job) { return std::to_string(job.*member); },
          [member, name](CTaskJob& job, const std::string& value) { job.*member = ParseNumber(name, value); }};
}

template <typename Page>
NamedKey PageKey(const char* name, std::unique_ptr<Page> CTaskJob::*page, int Page::*member) {
  return {name, [page, member](const CTaskJob& job) { return std::to_string((job.*page).get()->*member); },
          [page, member, name](CTaskJob& job, const std::string& value) {
            (job.*page).get()->*member = ParseNumber(name, value);
          }};
}

// The kind of target, as the task wizard's first page chooses it.
constexpr std::pair<const char*, int> kMediaNames[] = {{"fixed", 0}, {"removable", 1}, {"disc", 2}, {"ftp", 3},
                                                       {"online", 4}};

std::string MediaName(const CTaskJob& job) {
  const int media = job.m_nRemoteKind != 0 ? 2 + job.m_nRemoteKind : job.m_bDiscTarget ? 2 : job.m_bRemovableTarget;
  for (const auto& [name, value] : kMediaNames)
    if (value == media) return name;
  return "fixed";
}

void SetMedia(CTaskJob& job, const std::string& value) {
  const auto named = std::find_if(std::begin(kMediaNames), std::end(kMediaNames),
                                  [&](const auto& entry) { return value == entry.first; });
  if (named == std::end(kMediaNames)) throw Failure{"bad media: '" + value + "' (fixed, removable, disc, ftp, online)"};
  job.m_bRemovableTarget = named->second == 1 ? 1 : 0;
  job.m_bDiscTarget = named->second == 2 ? 1 : 0;
  job.m_nRemoteKind = named->second > 2 ? named->second - 2 : 0;
}

// The keys with names of their own. "source", "target" and "log" are handled apart.
std::vector<NamedKey> NamedKeys() {
  return {
      NumberKey("subfolders", &CTaskJob::m_bIncludeSubfolders),
      NumberKey("type", &CTaskJob::m_nBackupType),
      NumberKey("versions", &CTaskJob::m_nVersions),
      NumberKey("format", &CTaskJob::m_nArchiveFormat),
      PageKey("folders", &CTaskJob::m_pFolder, &CConfigFolderPage::m_nFolderNames),
      PageKey("silent", &CTaskJob::m_pAdvanced, &CConfigAdvancedPage::m_bSilent),
      {"code", [](const CTaskJob& job) { return job.m_bEncrypt ? job.m_strCode : std::string(); },
       [](CTaskJob& job, const std::string& value) {
         job.m_strCode = value;
         job.m_bEncrypt = value.empty() ? 0 : 1;
       }},
      PageKey("archivebit", &CTaskJob::m_pAdvanced, &CConfigAdvancedPage::m_bArchiveBitOnly),
      PageKey("cleararchive", &CTaskJob::m_pAdvanced, &CConfigAdvancedPage::m_bResetArchiveBit),
      NumberKey("email", &CTaskJob::m_bEmailNotification),
      {"media", MediaName, SetMedia},
      PageKey("vss", &CTaskJob::m_pAdvanced, &CConfigAdvancedPage::m_bOpenFileBackup),
      {"sourcekind", [](const CTaskJob& job) { return std::to_string(job.m_nSourceKind); },
       [](CTaskJob& job, const std::string& value) {
         const int kind = ParseNumber("sourcekind", value);
         if (kind != kSourceKindUnset && kind != kSourceKindSystemState)
           throw Failure{"bad sourcekind: '" + value + "' (9999 or 8)"};
         job.m_nSourceKind = kind;
       }},
  };
}

// Settings the named keys stand for.
bool HasNamedKey(const Setting& setting) {
  return &setting == &settings::kFolderName || &setting == &settings::kNoCompletionMessage ||
         &setting == &settings::kTurnOffArchiveBit || &setting == &settings::kVSS;
}

std::string SettingName(const Setting& setting, bool withSection) {
  return withSection ? std::string(setting.section) + "/" + setting.key : std::string(setting.key);
}

bool KeyIsShared(const Setting& setting) {
  int count = 0;
  for (const Setting* other : AllSettings())
    if (other->task && EqualsIgnoringCase(other->key, setting.key)) ++count;
  return count > 1;
}

const Setting& FindTaskSetting(const std::string& name) {
  const std::size_t slash = name.find('/');
  const Setting* found = nullptr;
  int matches = 0;
  for (const Setting* setting : AllSettings()) {
    if (!setting->task || HasNamedKey(*setting)) continue;
    const bool same = slash == std::string::npos
                          ? EqualsIgnoringCase(setting->key, name)
                          : EqualsIgnoringCase(setting->section, name.substr(0, slash)) &&
                                EqualsIgnoringCase(setting->key, name.substr(slash + 1));
    if (same) {
      found = setting;
      ++matches;
    }
  }
  if (matches == 0) throw Failure{"unknown key: " + name, true};
  if (matches > 1) throw Failure{"ambiguous key: " + name + " (give it as Section/Key)"};
  return *found;
}

// As the new-task wizard starts one: the source kind is not set (0 to 11 belong to the preset
// tasks, which the program finds again by that kind).
std::unique_ptr<CTaskJob> NewJob() {
  auto job = std::make_unique<CTaskJob>();
  job->Reset();
  job->m_nSourceKind = kSourceKindUnset;
  job->CreatePages();
  return job;
}

std::string SourceEntry(const std::string& value) {
  std::string path = WindowsPath(value);
  if (GetPathKind(path) == PATH_FOLDER) path = JoinPath(path, "*.*");
  return "\"" + path + "\"";
}

// One line, without its line end; false at the end of the stream.
bool ReadLine(std::istream& stream, std::string& line) {
  if (!std::getline(stream, line)) return false;
  if (line.ends_with('\r')) line.pop_back();
  return true;
}

struct Pair {
  std::string key;
  std::string value;
  bool onCommandLine = true;
};

// KEY=value, or the value taken from standard input, a file or a variable.
Pair TakePair(const std::string& argument) {
  constexpr std::string_view kStdin = ":stdin";
  const std::size_t equals = argument.find('=');
  if (equals == std::string::npos && argument.ends_with(kStdin)) {
    Pair pair{argument.substr(0, argument.size() - kStdin.size()), {}, false};
    if (!ReadLine(std::cin, pair.value)) throw Failure{"standard input holds no line for " + pair.key};
    return pair;
  }
  if (equals == std::string::npos) throw Failure{"not key=value: " + argument};
  Pair pair{argument.substr(0, equals), argument.substr(equals + 1)};
  if (pair.key.ends_with(":file")) {
    pair.key.resize(pair.key.size() - 5);
    pair.onCommandLine = false;
    std::ifstream file(pair.value);
    const std::string path = pair.value;
    pair.value.clear();
    if (!file || (!ReadLine(file, pair.value) && !file.eof()))
      throw Failure{"cannot read " + path + " for " + pair.key};
  } else if (pair.key.ends_with(":env")) {
    pair.key.resize(pair.key.size() - 4);
    pair.onCommandLine = false;
    const char* value = std::getenv(pair.value.c_str());
    if (value == nullptr) throw Failure{"the variable " + pair.value + " is not set, for " + pair.key};
    pair.value = value;
  }
  return pair;
}

void WarnOfSecretOnCommandLine(const std::string& key) {
  std::fprintf(stderr,
               "hg-task: warning: %s was given on the command line, where every local user can read it; give it "
               "as %s:stdin, %s:file=PATH or %s:env=NAME\n",
               key.c_str(), key.c_str(), key.c_str(), key.c_str());
}

int Write(const std::string& scriptPath, const std::vector<std::string>& arguments) {
  std::unique_ptr<CTaskJob> job = NewJob();
  const std::vector<NamedKey> keys = NamedKeys();
  std::string typedTarget;
  std::optional<int> log;
  std::vector<std::string> sources;
  for (const std::string& argument : arguments) {
    const auto [key, value, onCommandLine] = TakePair(argument);
    const bool inArgumentList = onCommandLine && !value.empty();
    if (key == "source") {
      sources.push_back(SourceEntry(value));
    } else if (key == "target") {
      typedTarget = value;
    } else if (key == "log") {
      log = ParseNumber(key, value);
      if (*log < 0 || *log > 2) throw Failure{"log takes 0, 1 or 2, not " + value};
    } else if (auto named = std::find_if(keys.begin(), keys.end(), [&](const NamedKey& k) { return key == k.name; });
               named != keys.end()) {
      named->set(*job, value);
      if (key == "code" && inArgumentList) WarnOfSecretOnCommandLine(key);
    } else {
      const Setting& setting = FindTaskSetting(key);
      const OptionBinding* binding = FindJobBinding(*job, setting);
      if (binding == nullptr) throw Failure{"no task holds " + key};
      if (setting.type == SettingType::Scrambled && inArgumentList) WarnOfSecretOnCommandLine(key);
      if (setting.type == SettingType::Int)
        binding->Assign(ParseNumber(key, value));
      else
        binding->Assign(value);
    }
  }
  for (const std::string& source : sources) job->m_strSources += (job->m_strSources.empty() ? "" : " ") + source;
  job->m_strScriptPath = scriptPath;
  job->m_strTaskName = GetTaskNameFromPath(scriptPath);
  // The media may come after the target: the kind of path is known once every key is read.
  const std::string target =
      TargetIsRemote(*job) ? platform::FromDisplayServerPath(typedTarget) : WindowsPath(typedTarget);
  if (!WriteTaskScript(scriptPath, *job, target)) throw Failure{"cannot write the task script " + scriptPath};
  // Only once the script is there: a failed write leaves the user's settings as they were.
  if (log && !WriteSetting(settings::kLog, *log)) throw Failure{"cannot store the log setting"};
  const std::string setFolder = GetProcessFolder(ProcessFolder::BackupSetPath);
  if (!setFolder.empty() && !job->m_strTaskName.empty())
    CreatePrivateDirectoryTree(JoinPath(setFolder, job->m_strTaskName));
  return 0;
}

int Show(const std::string& scriptPath) {
  std::unique_ptr<CTaskJob> job = NewJob();
  std::string target;
  if (!LoadTaskScript(scriptPath, target, *job, nullptr)) throw Failure{"cannot read the task script " + scriptPath};
  for (const std::string& source : QuotedTexts(job->m_strSources))
    std::printf("source=%s\n", SourceForDisplay(source).c_str());
  std::printf("target=%s\n", platform::ToDisplayPath(target).c_str());
  for (const NamedKey& key : NamedKeys()) std::printf("%s=%s\n", key.name, key.show(*job).c_str());
  std::printf("log=%d\n", ReadSetting(settings::kLog));
  const std::vector<const COptionPage*> remotePages = {job->m_pFTP1.get(), job->m_pFTP3.get(), job->m_pFTP4.get(),
                                                        job->m_pOnline.get()};
  for (const COptionPage* page : job->Pages()) {
    const bool remote = std::find(remotePages.begin(), remotePages.end(), page) != remotePages.end();
    // Remote settings are held only by a task that goes to a server.
    if (remote && job->m_nRemoteKind == 0) continue;
    for (const OptionBinding& binding : page->Bindings()) {
      if (binding.setting == nullptr || !binding.setting->task || HasNamedKey(*binding.setting)) continue;
      const BoundValue value = binding.Value();
      const std::string text = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                                   : std::get<std::string>(value);
      std::printf("%s=%s\n", SettingName(*binding.setting, KeyIsShared(*binding.setting)).c_str(), text.c_str());
    }
  }
  return 0;
}

// Where tasks, their logs and their backups go, for scripts that write tasks and read results.
int ShowFolders() {
  const std::pair<const char*, ProcessFolder> folders[] = {
      {"Backup Set Path", ProcessFolder::BackupSetPath},     {"Backup Folder Path", ProcessFolder::BackupFolderPath},
      {"Script Folder Path", ProcessFolder::ScriptFolderPath}, {"Log Folder Path", ProcessFolder::LogFolderPath},
      {"Temp Path", ProcessFolder::TempPath}};
  for (const auto& [name, folder] : folders) {
    const std::string path = GetProcessFolder(folder);
    std::printf("%s=%s\n", name, platform::ToDisplayPath(path).c_str());
  }
  return 0;
}

constexpr char kUsage[] =
    "usage: hg-task write SCRIPT key=value... | hg-task show SCRIPT | hg-task folders | hg-task --help";

// The keys `write` takes, each with its values and its default for a new task (the user's).
void PrintKeys(std::FILE* out) {
  const std::unique_ptr<CTaskJob> job = NewJob();
  std::fprintf(out, "%s\n\n", kUsage);
  std::fprintf(out,
               "a value of write may come from elsewhere than the command line, which every local user can read;\n"
               "give the code and the passwords so:\n"
               "  KEY:stdin      the next line of standard input\n"
               "  KEY:file=PATH  the first line of the file\n"
               "  KEY:env=NAME   the environment variable NAME\n\n"
               "keys of write (default in brackets):\n");
  const std::pair<const char*, const char*> named[] = {
      {"source", "a file or folder to back up; repeatable (a folder is stored as folder/*.*)"},
      {"target", "the archive (or folder, for plain copies) the backup goes to"},
      {"subfolders", "0 the folders' own files only, 1 with their subfolders"},
      {"type", "0 full, 1 incremental (changed files), 2 incremental (changed and new files), 3 differential, "
               "4 daily"},
      {"versions", "0 one archive replaced by each full run, above 0 every run makes a new archive stamped with "
                   "its date and time and all are kept (none is deleted)"},
      {"format", "0 ZIP archive, 1 .hgz backup file, 2 plain copies of the files"},
      {"folders", "0 no folder names, 1 full folder names, 2 names relative to the source"},
      {"silent", "0 completion messages, 1 none"},
      {"code", "the encryption code; empty: not encrypted"},
      {"archivebit", "1 back up only files whose archive bit is set"},
      {"cleararchive", "1 clear the archive bits of the files backed up"},
      {"email", "1 send the e-mail notification after the backup"},
      {"media", "the kind of target: fixed, removable, disc, ftp or online"},
      {"vss", "1 copy the files first (open files are read as they were), 0 read them in place"},
      {"sourcekind", "9999 files and folders, 8 the system state"},
      {"log", "0 no task logs, 1 full task logs (every file named), 2 summaries (the user's setting, not the "
              "task's)"},
  };
  const std::vector<NamedKey> keys = NamedKeys();
  for (const auto& [name, values] : named) {
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const NamedKey& k) { return k.name == std::string(name); });
    std::string fallback;
    if (key != keys.end()) fallback = key->show(*job);
    if (std::string(name) == "log") fallback = std::to_string(ReadSetting(settings::kLog));
    std::fprintf(out, "  %-13s %s [%s]\n", name, values, fallback.c_str());
  }
  std::fprintf(out, "\nany other setting a task carries, by its key name (\"Section/Key\" where two sections share it):\n");
  for (const COptionPage* page : job->Pages()) {
    for (const OptionBinding& binding : page->Bindings()) {
      if (binding.setting == nullptr || !binding.setting->task || HasNamedKey(*binding.setting)) continue;
      const BoundValue value = binding.Value();
      const std::string text = std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                                   : std::get<std::string>(value);
      std::fprintf(out, "  %s [%s]\n", SettingName(*binding.setting, KeyIsShared(*binding.setting)).c_str(),
                   text.c_str());
    }
  }
}

int Run(int argc, char** argv) {
  // The user's settings store, as the main program opens it: defaults and folders come from it.
  NameSettingsStore();
  UnattendedFlag = 1;
  LoadFolderSettings();
  if (argc < 2) throw Failure{"no command given", true};
  const std::string command = argv[1];
  if (command == "--help" || command == "-h") {
    PrintKeys(stdout);
    return 0;
  }
  if (command != "write" && command != "show" && command != "folders")
    throw Failure{"unknown command: " + command + " (the commands are write, show and folders)", true};
  if (command == "folders" && argc == 2) return ShowFolders();
  if (argc < 3) throw Failure{"no task script given", true};
  const std::string scriptPath = WindowsPath(argv[2]);
  if (command == "write") return Write(scriptPath, std::vector<std::string>(argv + 3, argv + argc));
  if (command == "show" && argc == 3) return Show(scriptPath);
  throw Failure{"too many arguments for " + command, true};
}

}  // namespace
}  // namespace harrowg9

int main(int argc, char** argv) {
  try {
    return harrowg9::Run(argc, argv);
  } catch (const harrowg9::Failure& failure) {
    std::fprintf(stderr, "hg-task: %s\n", failure.message.c_str());
    if (!failure.usage) return 1;
    harrowg9::PrintKeys(stderr);
    return 2;
  }
}
