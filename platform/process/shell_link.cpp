/*
 * Writes and reads ".desktop" shortcut files through GLib's key file functions, and follows
 * symbolic links one hop at a time. CreateShellLink looks at the target on disk to choose between
 * a program entry and a link entry, builds the whole text in memory and hands it to AtomicFile.
 * ReadShellLinkTarget goes the other way and takes the target from Exec or URL, whichever the
 * stored type calls for. ExecArgument and FirstExecArgument are a pair: a change to the quoting in
 * one has to be undone by the other. Work is done on POSIX paths, and results go back in Windows
 * form.
 */
#include "platform/process/shell_link.h"

#include <cerrno>
#include <filesystem>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/last_error.h"
#include "platform/base/path_map.h"
#include "platform/process/gio_library.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kGroup = "Desktop Entry";

// One argument of an Exec line: quoted when it holds a reserved character, with '"', '`', '$'
// and '\' escaped inside the quotes; '%' doubled, since a single one starts a field code.
std::string ExecArgument(const std::string& argument) {
  // Doubling '%' comes first and does not force quotes by itself: "/opt/50%" becomes /opt/50%%
  // unquoted.
  std::string percentSafe;
  for (char c : argument) {
    percentSafe += c;
    if (c == '%') percentSafe += '%';
  }
  // An empty argument fails this test on purpose and comes out as a pair of quotes, since bare
  // nothing would not count as an argument.
  if (!percentSafe.empty() && percentSafe.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos)
    return percentSafe;
  std::string quoted = "\"";
  for (char c : percentSafe) {
    // "/opt/a$b" ends up as "/opt/a\$b" inside its quotes. The key file adds its own escaping of
    // backslashes when the value is stored and removes it when it is read.
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The program of an Exec line: the shell parser undoes quotes and backslashes, then each "%%"
// shrinks to "%". Text the parser rejects, such as an unclosed quote, gives an empty string.
std::string FirstExecArgument(const std::string& exec) {
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(exec.c_str(), nullptr, &argv, nullptr)) return {};
  std::string first = argv[0] ? argv[0] : "";
  g_strfreev(argv);
  std::string unescaped;
  for (std::size_t i = 0; i < first.size(); ++i) {
    unescaped += first[i];
    // Skips the second '%' of a pair, so "50%%" gives "50%"; a single '%' stays as it is.
    if (first[i] == '%' && i + 1 < first.size() && first[i + 1] == '%') ++i;
  }
  return unescaped;
}

}  // namespace

std::string ShellLinkFilePath(const std::string& linkPath) {
  // The length test keeps the pointer inside the string and leaves a bare ".lnk" alone. Case does
  // not matter: "Tool.LNK" gives "Tool.desktop".
  if (linkPath.size() > 4 && strcasecmp(linkPath.c_str() + linkPath.size() - 4, ".lnk") == 0)
    return linkPath.substr(0, linkPath.size() - 4) + ".desktop";
  return linkPath;
}

BOOL CreateShellLink(const std::string& linkPath, const std::string& target, const std::string& description,
                     const ShellLinkLook& look) {
  const std::string targetPosix = ToPosixPath(target);
  const std::string filePosix = ToPosixPath(ShellLinkFilePath(linkPath));
  struct stat info{};
  // stat follows links, so a link whose target is gone counts as missing.
  if (targetPosix.empty() || filePosix.empty() || stat(targetPosix.c_str(), &info) != 0) {
    if (!targetPosix.empty() && !filePosix.empty()) SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (!kGioLibrary.Loaded()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return FALSE;
  }

  GKeyFile* entry = g_key_file_new();
  g_key_file_set_string(entry, kGroup, "Version", "1.0");
  // Folders usually pass X_OK too, where it means search permission, so the regular file test is
  // what sends them to the Link branch.
  const bool isProgram = S_ISREG(info.st_mode) && access(targetPosix.c_str(), X_OK) == 0;
  if (isProgram) {
    g_key_file_set_string(entry, kGroup, "Type", "Application");
    g_key_file_set_string(entry, kGroup, "Exec", ExecArgument(targetPosix).c_str());
    g_key_file_set_string(entry, kGroup, "Path", fs::path(targetPosix).parent_path().c_str());
    if (!look.categories.empty()) g_key_file_set_string(entry, kGroup, "Categories", look.categories.c_str());
    if (!look.keywords.empty()) g_key_file_set_string(entry, kGroup, "Keywords", look.keywords.c_str());
  } else {
    g_key_file_set_string(entry, kGroup, "Type", "Link");
    gchar* uri = g_filename_to_uri(targetPosix.c_str(), nullptr, nullptr);
    g_key_file_set_string(entry, kGroup, "URL", uri ? uri : "");
    g_free(uri);
  }
  // The title comes from the mapped name: "My App.lnk" is stored as "My App.desktop" and shows as
  // "My App".
  g_key_file_set_string(entry, kGroup, "Name", fs::path(filePosix).stem().c_str());
  if (!description.empty()) g_key_file_set_string(entry, kGroup, "Comment", description.c_str());
  if (!look.iconName.empty()) g_key_file_set_string(entry, kGroup, "Icon", look.iconName.c_str());
  gsize length = 0;
  gchar* data = g_key_file_to_data(entry, &length, nullptr);
  // Copied with its length before GLib's buffer is freed; from here on nothing of GLib's is held,
  // so the returns below need no cleanup.
  const std::string text(data ? data : "", data ? length : 0);
  g_free(data);
  g_key_file_free(entry);

  AtomicFile file(filePosix, fs::path(filePosix).filename().string() + ".");
  // Executable whatever an older file was: desktops trust only launchers marked so.
  if (!file.Open()) return FALSE;
  // Set on the open descriptor before the commit, so the file has its mode by the time it gets its
  // final name; unlike a mode given at creation, fchmod is not cut down by the umask.
  if (fchmod(file.fd(), 0755) != 0) {
    SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return file.Write(text) && file.Commit();
}

std::string ReadShellLinkTarget(const std::string& linkPath) {
  std::string filePosix = ToPosixPath(ShellLinkFilePath(linkPath));
  // With no ".desktop" file beside it, the name is tried as given, so a file really called "x.lnk"
  // can still be read.
  if (access(filePosix.c_str(), F_OK) != 0) filePosix = ToPosixPath(linkPath);
  if (filePosix.empty()) return {};
  if (!kGioLibrary.Loaded()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return {};
  }
  GKeyFile* entry = g_key_file_new();
  std::string target;
  if (g_key_file_load_from_file(entry, filePosix.c_str(), G_KEY_FILE_NONE, nullptr)) {
    gchar* type = g_key_file_get_string(entry, kGroup, "Type", nullptr);
    const std::string kind = type ? type : "";
    g_free(type);
    if (kind == "Application") {
      gchar* exec = g_key_file_get_string(entry, kGroup, "Exec", nullptr);
      if (exec) target = FirstExecArgument(exec);
      g_free(exec);
    } else if (kind == "Link") {
      gchar* url = g_key_file_get_string(entry, kGroup, "URL", nullptr);
      // Gives null for a URL that is not a file: URI, so a shortcut to a web page ends as invalid
      // data below.
      gchar* file = url ? g_filename_from_uri(url, nullptr, nullptr) : nullptr;
      if (file) target = file;
      g_free(file);
      g_free(url);
    }
  }
  g_key_file_free(entry);
  if (target.empty()) {
    // Tells a file that exists but yields no target from one that is not there.
    SetLastError(access(filePosix.c_str(), F_OK) == 0 ? ERROR_INVALID_DATA : ERROR_FILE_NOT_FOUND);
    return {};
  }
  return ToWindowsPath(target);
}

std::string ResolveSymbolicLinks(const std::string& path) {
  fs::path current = fs::path(ToPosixPath(path));
  if (current.empty()) return {};
  // The kernel's own limit on links in one lookup.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    // symlink_status looks at the item itself, so a missing path is simply no link and is
    // returned, normalized, without an error.
    if (!fs::is_symlink(fs::symlink_status(current, error))) return ToWindowsPath(current.lexically_normal().string());
    const fs::path next = fs::read_symlink(current, error);
    if (error) {
      SetLastErrorFromErrno(error.value());
      return {};
    }
    // A relative link counts from the folder that holds it: /a/b pointing to ../c gives /a/../c,
    // which is normalized to /c on return.
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  // Reached after 40 links were read without meeting an end, as with two links that point to each
  // other.
  SetLastErrorFromErrno(ELOOP);
  return {};
}

}  // namespace platform
