/*
 * Derives type names and icon names from GIO's content types. A path is cut to its last part,
 * GuessType turns that and an optional sample of the contents into a content type, and the type is
 * then asked for a description or an icon. Without the GIO library, or when it has no answer,
 * plain fallbacks are returned.
 */
#include "platform/process/shell_type_info.h"

#include <cctype>
#include <fstream>

#include <sys/stat.h>

#include "platform/base/path_map.h"
#include "platform/base/regular_file_open.h"
#include "platform/process/gio_library.h"

namespace platform {

namespace {

constexpr char kGenericIconName[] = "application-x-generic";

std::string NamePart(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The text after the last dot: "a.tar.gz" gives "gz", ".profile" gives "profile", and "name."
// gives nothing.
std::string ExtensionOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot + 1 == name.size() ? std::string() : name.substr(dot + 1);
}

// The content type for a name, and its first bytes when given; the caller frees it.
gchar* GuessType(const std::string& name, const std::string& sample) {
  // A null pointer makes GIO judge by the name alone.
  const auto* data = sample.empty() ? nullptr : reinterpret_cast<const guchar*>(sample.data());
  return g_content_type_guess(name.c_str(), data, sample.size(), nullptr);
}

// Tries the themed icon's first name, then the type's generic icon name, then the fixed fallback,
// so the result is not empty.
std::string IconNameOf(const gchar* type) {
  std::string name;
  if (GIcon* icon = g_content_type_get_icon(type)) {
    if (G_IS_THEMED_ICON(icon)) {
      const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
      // The names belong to the icon, so the first is copied before the icon is released.
      if (names && names[0]) name = names[0];
    }
    g_object_unref(icon);
  }
  if (name.empty()) {
    gchar* generic = g_content_type_get_generic_icon_name(type);
    if (generic) name = generic;
    g_free(generic);
  }
  return name.empty() ? kGenericIconName : name;
}

std::string IconNameFor(const std::string& name, const std::string& sample) {
  if (!kGioLibrary.Loaded()) return kGenericIconName;
  gchar* type = GuessType(name, sample);
  std::string icon = IconNameOf(type);
  g_free(type);
  return icon;
}

}  // namespace

std::string GetFileTypeName(const std::string& path) {
  const std::string name = NamePart(path);
  std::string extension = ExtensionOf(name);
  if (extension.empty()) return {};
  std::string description;
  if (kGioLibrary.Loaded()) {
    gchar* type = GuessType(name, {});
    // An unknown type would be described in general words; leaving the description empty leads to
    // the extension form below, such as "ZZQ File".
    if (!g_content_type_is_unknown(type)) {
      gchar* text = g_content_type_get_description(type);
      if (text) description = text;
      g_free(text);
    }
    g_free(type);
  }
  if (description.empty()) {
    // The cast matters: toupper is undefined for negative values, which a plain char holds for
    // bytes above 127 where it is signed.
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension + " File";
  }
  description[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(description[0])));
  return description;
}

std::string GetTypeIconNameByName(const std::string& path) { return IconNameFor(NamePart(path), {}); }

std::string GetTypeIconName(const std::string& path) {
  const std::string posix = ToPosixPath(path);
  struct stat info{};
  if (posix.empty() || stat(posix.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return "folder";
  std::string sample;
  // Other kinds are judged by name, since opening a pipe could block.
  if (S_ISREG(info.st_mode)) {
    std::ifstream file = OpenRegularFileStream(posix);
    sample.resize(4096);
    file.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    // Cut to what was read: a short file gives fewer than 4096 bytes, and a failed open gives
    // none, which leaves the name to decide.
    sample.resize(static_cast<std::size_t>(file.gcount()));
  }
  return IconNameFor(NamePart(posix), sample);
}

}  // namespace platform
