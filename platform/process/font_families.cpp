/*
 * Runs fontconfig's lister as a child process and turns its output, one line per font, into a
 * sorted list of family names.
 */
#include "platform/process/font_families.h"

#include <algorithm>
#include <sstream>

#include "platform/process/process.h"

namespace platform {

std::vector<std::string> ListFixedPitchFontFamilies() {
  ProcessStartInfo info;
  info.commandLine = "fc-list :spacing=mono family";
  info.pipeOutput = true;
  info.pipeErrors = true;
  std::unique_ptr<Process> lister = Process::Start(info);
  std::string output;
  std::string errors;
  if (!lister || !lister->Communicate({}, &output, &errors)) return {};
  std::vector<std::string> families;
  std::istringstream lines(output);
  std::string line;
  // "Noto Mono,Noto Mono Light" gives "Noto Mono"; without a comma, find returns npos and substr
  // keeps the whole line.
  while (std::getline(lines, line)) {
    // A font with names in several languages lists them all, separated by commas.
    const std::string family = line.substr(0, line.find(','));
    if (!family.empty()) families.push_back(family);
  }
  std::sort(families.begin(), families.end());
  // unique drops only adjacent duplicates, so it relies on the sort before it.
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

}  // namespace platform
