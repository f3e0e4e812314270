#include "platform/base/find_short_name.h"

#include <cctype>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace platform {

namespace {

bool IsShortNameCharacter(unsigned char c) {
  if (std::isalnum(c)) return c < 0x80;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Upper case, without blanks and dots; characters 8.3 names cannot hold become '_'.
std::string Squeezed(std::string_view part, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < part.size() && out.size() < limit; ++i) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') continue;
    if (c >= 0x80) {
      // One '_' for a whole multibyte character.
      while (i + 1 < part.size() && (static_cast<unsigned char>(part[i + 1]) & 0xC0) == 0x80) ++i;
      out += '_';
      continue;
    }
    out += IsShortNameCharacter(c) ? static_cast<char>(std::toupper(c)) : '_';
  }
  return out;
}

// Numbers from `from` up to before `to` whose names are all taken.
struct TakenRun {
  int from;
  int to;
};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool IsShortName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return !name.empty();
  const auto dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  for (char c : base)
    if (!IsShortNameCharacter(static_cast<unsigned char>(c))) return false;
  for (char c : extension)
    if (!IsShortNameCharacter(static_cast<unsigned char>(c))) return false;
  return true;
}

std::vector<std::string> AssignShortNames(const std::vector<std::string>& names) {
  std::unordered_set<std::string> taken;
  for (const std::string& name : names)
    if (IsShortName(name)) taken.insert(Upper(name));
  // Numbers below the last one given to a base and extension were all taken when it was given,
  // and stay taken: counting on from there keeps a folder of many alike names linear.
  std::unordered_map<std::string, int> lastNumber;
  // Bases that differ but shorten to the same stem ("file 1000.txt", "file 1001.txt") count
  // from 1 each: per stem and extension, a run of numbers known taken is stepped over whole.
  std::unordered_map<std::string, TakenRun> takenRuns;
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& name : names) {
    if (IsShortName(name)) {
      out.emplace_back();
      continue;
    }
    const auto lastDot = name.rfind('.');
    const bool hasExtension = lastDot != std::string::npos && lastDot > 0;
    std::string base = Squeezed(std::string_view(name).substr(0, hasExtension ? lastDot : name.size()), 8);
    const std::string extension = hasExtension ? Squeezed(std::string_view(name).substr(lastDot + 1), 3) : "";
    if (base.empty()) base = "_";
    int& number = lastNumber[base + '.' + extension];
    std::string candidate;
    for (++number;; ++number) {
      const std::string tail = "~" + std::to_string(number);
      const std::string stem = base.substr(0, 8 - tail.size());
      TakenRun& run = takenRuns.try_emplace(stem + '.' + extension, TakenRun{number, number}).first->second;
      if (number >= run.from && number < run.to) {
        number = run.to - 1;
        continue;
      }
      candidate = stem + tail + (extension.empty() ? "" : "." + extension);
      const bool free = taken.insert(candidate).second;
      if (number == run.to) ++run.to;
      if (free) break;
    }
    out.push_back(candidate);
  }
  return out;
}

}  // namespace platform
