/*
 * Finds the user's home, XDG base folders and named folders such as DESKTOP. HomeFolder is the
 * root of it all: the base folders fall back to places below it, and UserDirFolder reads
 * user-dirs.dirs from the config folder and expands $HOME with it. Under a state root the
 * environment variables read here are ignored, which keeps these lookups below that root's home
 * unless user-dirs.dirs names an absolute path. Apart from MailClientFolder, results are not
 * checked for existence.
 */
#include "platform/process/shell_user_dirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/state_root.h"

namespace platform {

namespace {

// Returns a view into the caller's text, so that text must outlive it. The '\r' is dropped at the
// end for files with CRLF line ends.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The value between double quotes, with backslash escapes undone; a value without quotes is
// taken as it stands.
std::string Unquoted(std::string_view value) {
  if (value.size() < 2 || value.front() != '"') return std::string(value);
  // Stops at the first quote that is not escaped, or at the end if none closes the value; a\"b
  // between quotes gives a"b.
  std::string out;
  for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

// Keeps one character, so "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  // XDG base folders must be absolute; a relative value is ignored as the desktop does.
  return value && *value == '/' ? std::string(value) : fallback;
}

// An XDG base folder; under a state root always the one below the root's home.
std::string HomeEnvOr(const char* name, const std::string& fallback) {
  return IsUnderTestRoot() ? fallback : EnvOr(name, fallback);
}

}  // namespace

std::map<std::string, std::string> ParseUserDirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> folders;
  std::istringstream lines{std::string(text)};
  std::string raw;
  while (std::getline(lines, raw)) {
    const std::string_view line = Trimmed(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = Trimmed(line.substr(0, equals));
    // Eight characters are the prefix and suffix alone. "XDG_DIR" passes both tests by sharing its
    // underscore, and its size minus 8 would wrap around below.
    if (!name.starts_with("XDG_") || !name.ends_with("_DIR") || name.size() <= 8) continue;
    const std::string value = Unquoted(Trimmed(line.substr(equals + 1)));
    std::string path;
    // Five characters are "$HOME", so "$HOME/Music" becomes the home plus "/Music". "$HOMEX"
    // matches neither form, and the line is dropped like other relative values.
    if (value == "$HOME" || value.starts_with("$HOME/"))
      path = std::string(home) + value.substr(5);
    else if (value.starts_with("/"))
      path = value;
    else
      continue;
    // XDG_DOWNLOAD_DIR is stored under DOWNLOAD. When a name occurs twice, the later line wins.
    folders[std::string(name.substr(4, name.size() - 8))] = WithoutTrailingSlashes(path);
  }
  return folders;
}

std::string HomeFolder() {
  // Under a state root the user's folders are the root's own (another user's below it), whatever
  // HOME says, so no program run there reads or writes the real home.
  if (IsUnderTestRoot()) return UserStateRoot() + "/home";
  return UserHomeFolder();
}

std::string XdgConfigHome() { return HomeEnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config"); }
std::string XdgDataHome() { return HomeEnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share"); }
std::string XdgCacheHome() { return HomeEnvOr("XDG_CACHE_HOME", HomeFolder() + "/.cache"); }

// Asks user-dirs.dirs first, then the environment variable, then the English default name below
// the home. A file that lacks the key does not end the search.
std::string UserDirFolder(const std::string& key) {
  static const std::map<std::string, std::string> kFallbacks = {
      {"DESKTOP", "Desktop"},     {"DOCUMENTS", "Documents"}, {"DOWNLOAD", "Downloads"},
      {"MUSIC", "Music"},         {"PICTURES", "Pictures"},   {"PUBLICSHARE", "Public"},
      {"TEMPLATES", "Templates"}, {"VIDEOS", "Videos"}};
  const std::string home = HomeFolder();
  std::ifstream file(XdgConfigHome() + "/user-dirs.dirs");
  if (file) {
    std::ostringstream text;
    text << file.rdbuf();
    const auto folders = ParseUserDirs(text.str(), home);
    if (const auto found = folders.find(key); found != folders.end()) return found->second;
  }
  if (!IsUnderTestRoot()) {
    const std::string variable = "XDG_" + key + "_DIR";
    if (const char* value = std::getenv(variable.c_str()); value && *value == '/') return WithoutTrailingSlashes(value);
  }
  // A key outside the table that neither source above names gives an empty string, not the home.
  const auto fallback = kFallbacks.find(key);
  return fallback == kFallbacks.end() ? std::string() : home + "/" + fallback->second;
}

// The first of these mail folders that exists wins, so the order of the list is the order of
// preference; empty when there is none.
std::string MailClientFolder() {
  const std::string home = HomeFolder();
  for (const std::string& folder :
       {home + "/.thunderbird", home + "/snap/thunderbird/common/.thunderbird",
        home + "/.var/app/org.mozilla.Thunderbird/.thunderbird", XdgDataHome() + "/evolution/mail"}) {
    struct stat info {};
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folder;
  }
  return {};
}

}  // namespace platform
