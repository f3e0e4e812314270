/*
 * Turns limits rules into the soft and hard limits one user gets. LoginLimitsOf joins the rule
 * files into one text, takes this process's current limits as the base and hands both to
 * LimitsOfRules. There each line is split into fields, ranked by how closely its domain fits the
 * user and converted to the unit the kernel uses. The winning soft and hard values are kept apart
 * for each resource and laid over the base at the end.
 */
#include "platform/process/login_limits.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <grp.h>

namespace platform {

namespace {

constexpr char kRulesFile[] = "/etc/security/limits.conf";
constexpr char kRulesFolder[] = "/etc/security/limits.d";

enum class Unit { kCount, kKiB, kMinutes, kNice };

struct Item {
  std::string_view name;
  int resource;
  Unit unit;
};

constexpr Item kItems[] = {
    {"core", RLIMIT_CORE, Unit::kKiB},         {"data", RLIMIT_DATA, Unit::kKiB},
    {"fsize", RLIMIT_FSIZE, Unit::kKiB},       {"memlock", RLIMIT_MEMLOCK, Unit::kKiB},
    {"rss", RLIMIT_RSS, Unit::kKiB},           {"stack", RLIMIT_STACK, Unit::kKiB},
    {"as", RLIMIT_AS, Unit::kKiB},             {"cpu", RLIMIT_CPU, Unit::kMinutes},
    {"nofile", RLIMIT_NOFILE, Unit::kCount},   {"nproc", RLIMIT_NPROC, Unit::kCount},
    {"locks", RLIMIT_LOCKS, Unit::kCount},     {"sigpending", RLIMIT_SIGPENDING, Unit::kCount},
    {"msgqueue", RLIMIT_MSGQUEUE, Unit::kCount}, {"nice", RLIMIT_NICE, Unit::kNice},
    {"rtprio", RLIMIT_RTPRIO, Unit::kCount},
};

// Lower ranks win: the user's own lines, then their groups', then everyone's.
constexpr int kUserRank = 0;
constexpr int kGroupRank = 1;
constexpr int kEveryoneRank = 2;
constexpr int kNotTheirs = 3;

struct Chosen {
  rlim_t value = 0;
  // Higher than the real ranks, so the first matching line replaces it; if it is still here at the
  // end, no rule set this value.
  int rank = kNotTheirs;
};

bool IsMemberOf(const UserIdentity& user, const std::string& group) {
  ::group entry{};
  ::group* found = nullptr;
  std::vector<char> buffer(16384);
  // An unknown group or a failed lookup counts as no membership, so the line is passed over.
  if (getgrnam_r(group.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return false;
  return user.gid == found->gr_gid || std::ranges::find(user.groups, found->gr_gid) != user.groups.end();
}

int RankOf(const std::string& domain, const UserIdentity& user) {
  // The superuser takes only the lines that name it.
  if (domain == user.name) return kUserRank;
  // Comes before the "@" test, so a range such as "@100:200" is dropped here and not looked up as
  // a group name.
  if (user.uid == 0 || domain.find_first_of("%:") != std::string::npos) return kNotTheirs;
  if (domain == "*") return kEveryoneRank;
  if (domain.starts_with('@') && IsMemberOf(user, domain.substr(1))) return kGroupRank;
  return kNotTheirs;
}

std::optional<rlim_t> ValueOf(const std::string& text, Unit unit) {
  // For nice, -1 is an ordinary value and falls through to the number parsing.
  if (text == "unlimited" || text == "infinity" || (text == "-1" && unit != Unit::kNice)) {
    if (unit == Unit::kNice) return std::nullopt;
    return RLIM_INFINITY;
  }
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // RLIMIT_NICE counts the other way round, as 20 minus the nice value: -20 gives 40, 5 gives 15,
  // 19 gives 1.
  if (unit == Unit::kNice) return static_cast<rlim_t>(20 - std::clamp(number, -20LL, 19LL));
  if (number < 0) return std::nullopt;
  const rlim_t value = static_cast<rlim_t>(number);
  const rlim_t scale = unit == Unit::kKiB ? 1024 : unit == Unit::kMinutes ? 60 : 1;
  // Dividing first avoids a wrapped product: 64 KiB becomes 65536 bytes and 10 minutes 600
  // seconds, while a value too large to scale becomes unlimited.
  return value > RLIM_INFINITY / scale ? RLIM_INFINITY : value * scale;
}

// A file that cannot be opened reads as empty text, which adds no rules.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

std::vector<ResourceLimit> LimitsOfRules(std::string_view rules, const UserIdentity& user,
                                         const std::vector<ResourceLimit>& current) {
  std::map<int, std::pair<Chosen, Chosen>> chosen;  // by resource: soft, hard
  std::istringstream lines{std::string(rules)};
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    const std::vector<std::string> fields{std::istream_iterator<std::string>(words), {}};
    if (fields.size() != 4) continue;
    const std::string& domain = fields[0];
    const std::string& type = fields[1];
    const std::string& itemName = fields[2];
    const std::string& valueText = fields[3];
    const auto item = std::ranges::find(kItems, itemName, &Item::name);
    const int rank = RankOf(domain, user);
    if (item == std::end(kItems) || rank == kNotTheirs || (type != "soft" && type != "hard" && type != "-")) continue;
    const std::optional<rlim_t> value = ValueOf(valueText, item->unit);
    if (!value) continue;
    auto& [soft, hard] = chosen[item->resource];
    // The "<=" lets a later line of equal rank win. After "@dev soft nofile 4096" (rank 1), "*
    // soft nofile 1024" (rank 2) changes nothing. A type of "-" passes both tests.
    if (type != "hard" && rank <= soft.rank) soft = {*value, rank};
    if (type != "soft" && rank <= hard.rank) hard = {*value, rank};
  }
  std::vector<ResourceLimit> limits;
  for (const auto& [resource, pair] : chosen) {
    const auto& [soft, hard] = pair;
    const auto had = std::ranges::find(current, resource, &ResourceLimit::resource);
    ResourceLimit limit{resource, RLIM_INFINITY, RLIM_INFINITY};
    if (had != current.end()) limit = *had;
    if (soft.rank != kNotTheirs) limit.soft = soft.value;
    if (hard.rank != kNotTheirs) limit.hard = hard.value;
    // Needed even when the rules set only one side: a hard limit of 1024 pulls an inherited soft
    // limit of 4096 down to 1024.
    limit.soft = std::min(limit.soft, limit.hard);
    limits.push_back(limit);
  }
  return limits;
}

std::vector<ResourceLimit> LoginLimitsOf(const UserIdentity& user) {
  std::string rules = ReadText(kRulesFile);
  std::error_code error;
  std::vector<std::filesystem::path> more;
  // With the error code overload, a missing folder yields an empty range instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(kRulesFolder, error))
    if (entry.path().extension() == ".conf") more.push_back(entry.path());
  // Directory order is unspecified, and the later of two equally ranked lines wins, so the order
  // decides the result.
  std::ranges::sort(more);
  // The newline keeps a file's unterminated last line from merging with the next file's first.
  for (const auto& path : more) rules += "\n" + ReadText(path);
  std::vector<ResourceLimit> current;
  for (const Item& item : kItems) {
    rlimit now{};
    if (getrlimit(item.resource, &now) == 0) current.push_back({item.resource, now.rlim_cur, now.rlim_max});
  }
  return LimitsOfRules(rules, user, current);
}

}  // namespace platform
