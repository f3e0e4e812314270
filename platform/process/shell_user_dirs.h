#pragma once
// The user's own folders (desktop, documents, pictures...) as the desktop keeps them in
// $XDG_CONFIG_HOME/user-dirs.dirs: lines like XDG_DOCUMENTS_DIR="$HOME/Documents".
#include <map>
#include <string>
#include <string_view>

namespace platform {

// Folder key ("DESKTOP", "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "PUBLICSHARE",
// "TEMPLATES", "VIDEOS") -> POSIX path. Values are "$HOME/..." or absolute; other lines,
// comments and relative values are skipped.
std::map<std::string, std::string> ParseUserDirs(std::string_view text, std::string_view home);

// The user's folder for a key, as xdg-user-dir answers: from user-dirs.dirs when it names one,
// else from $XDG_<KEY>_DIR (not under a state root), else $HOME/<fallback> ("Desktop" for
// DESKTOP, "Documents" for DOCUMENTS...).
std::string UserDirFolder(const std::string& key);

// The folder the desktop's mail client keeps the user's mail in, when there is one below the
// home: Thunderbird's (as installed from the distribution, a snap or a flatpak), else
// Evolution's; empty otherwise.
std::string MailClientFolder();

// $HOME, $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME with their defaults below $HOME.
// Under a state root: <root>/home and the defaults below it, whatever the environment says.
std::string HomeFolder();
std::string XdgConfigHome();
std::string XdgDataHome();
std::string XdgCacheHome();

}  // namespace platform
