#pragma once
// What the scheduling tests share: the scheduler program's schedule file read back by section,
// the scheduler's own log, and a user scheduler that is ended at the end of a test.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "harrowg9/scheduling/scheduler_request_sender.h"
#include "hgtest/test_root.h"
#include "platform/kernel/endpoint.h"

namespace harrowg9::test {

using IniSection = std::map<std::string, std::string>;
using IniFileSections = std::map<std::string, IniSection>;

// The first file of that name below the test's state root; empty when there is none.
inline std::string FindStateFile(const std::string& name) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(hgtest::Root(), error);
       it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->path().filename() == name) return it->path().string();
  }
  return {};
}

inline IniFileSections ReadIni(const std::string& path) {
  IniFileSections sections;
  std::ifstream in(path);
  std::string current;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
      sections[current];
    } else if (const std::size_t equals = line.find('='); equals != std::string::npos && !current.empty()) {
      sections[current][line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return sections;
}

// The schedule's entries (the first "Count" script sections) whose Description is `entryName`,
// with their first task.
struct ScheduleEntry {
  IniSection script;
  IniSection task;
};
inline std::vector<ScheduleEntry> EntriesNamed(const std::string& scheduleFile, const std::string& entryName) {
  const IniFileSections sections = ReadIni(scheduleFile);
  std::vector<ScheduleEntry> entries;
  const auto info = sections.find("Scheduler Info");
  const int count = info == sections.end() || !info->second.contains("Count") ? 0 : std::stoi(info->second.at("Count"));
  // Sections past the count are left from a longer schedule; they hold no entry.
  for (int n = 0; n < count; ++n) {
    const std::string name = "Script" + std::to_string(n);
    const auto section = sections.find(name);
    if (section == sections.end()) continue;
    const IniSection& values = section->second;
    const auto description = values.find("Description");
    if (description == values.end() || description->second != entryName) continue;
    const auto task = sections.find(name + "-Task0");
    entries.push_back({values, task == sections.end() ? IniSection{} : task->second});
  }
  return entries;
}

// Ends the user scheduler a test started, as the frame's switch does.
inline void QuitUserScheduler() {
  const platform::HWND window = FindSchedulerWindow();
  if (window == 0) return;
  const std::string quit = "/Quit";
  platform::COPYDATASTRUCT record;
  record.cbData = static_cast<platform::DWORD>(quit.size() + 1);
  record.lpData = quit.c_str();
  platform::SendCopyData(window, 0, record, 30000);
  hgtest::WaitUntil([] { return FindSchedulerWindow() == 0; });
}

}  // namespace harrowg9::test
