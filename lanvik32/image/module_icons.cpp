/*
 * Reads icon groups out of a program file and turns a chosen image into a DIB or a whole group
 * into an .ico file. A group is first assembled into an icon set from its directory and the
 * separate icon resources that directory names, and the picker then chooses among the sets that
 * came out whole. Sets are held by smart pointers until one is released to the caller, so a cancel
 * or failure frees them all.
 */
#include "lanvik32/image/module_icons.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lanvik32/image/icon_picker.h"
#include "lanvik32/image/module_resources.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kNumberedGroupText = 611, kNamedGroupText = 612, kImageText = 613;
constexpr std::size_t kGroupHeader = 6, kGroupEntry = 14;

using SetPointer = std::unique_ptr<IconFile, void (*)(IconFile*)>;

// Text longer than 299 characters is cut off, never written past the buffer.
std::string Format(platform::UINT id, int a, int b = 0, int c = 0) {
  char text[300];
  std::snprintf(text, sizeof text, LoadViewerString(id), a, b, c);
  return text;
}

std::string GroupLabel(const ResourceName& name) {
  if (name.numeric) return Format(kNumberedGroupText, name.id);
  char text[300];
  std::snprintf(text, sizeof text, LoadViewerString(kNamedGroupText), name.text.c_str());
  return text;
}

// The group's icon images, by the icon ids its directory names; null when one is missing or
// damaged.
IconFile* GroupSet(const std::string& file, const std::vector<ModuleResource>& resources, std::string_view directory,
                   std::string_view modulePath) {
  auto word = [&](std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(directory[at]) |
                                      static_cast<unsigned char>(directory[at + 1]) << 8);
  };
  if (directory.size() < kGroupHeader || word(0) != 0 || word(2) != 1) return nullptr;
  const std::size_t count = word(4);
  // Checked once for all entries before any is read: three images need 6 + 3 * 14 = 48 bytes.
  if (kGroupHeader + count * kGroupEntry > directory.size()) return nullptr;
  auto set = std::make_unique<IconFile>();
  set->moduleFileName = std::string(modulePath);
  for (std::size_t i = 0; i < count; ++i) {
    // The icon id is the last word of an entry: for the second image it lies at 6 + 14 + 12 = 32.
    const std::uint16_t id = word(kGroupHeader + i * kGroupEntry + 12);
    const auto data = FindModuleResource(file, resources, {true, kIconResource, {}}, {true, id, {}});
    if (!data) return nullptr;
    IconImage& image = set->images.emplace_back();
    if (!SetIconImageData(image, *data)) return nullptr;
  }
  set->imageCount = static_cast<int>(count);
  return set.release();
}

}  // namespace

int ChooseIconImage(const IconFile& set) {
  // An empty set gives -1, while a single image or a missing picker gives 0 without a question.
  if (set.images.empty()) return -1;
  IconPicker* picker = CurrentIconPicker();
  if (set.images.size() < 2 || picker == nullptr) return 0;
  std::vector<std::string> labels;
  for (const IconImage& image : set.images) labels.push_back(Format(kImageText, image.width, image.height, image.bits));
  const int chosen = picker->ChooseIconImage(labels, set);
  // An index outside the set counts as a cancel, so callers need to test only for a negative
  // value.
  return chosen >= 0 && static_cast<std::size_t>(chosen) < set.images.size() ? chosen : -1;
}

IconFile* ReadModuleIconGroup(std::string_view modulePath) {
  std::string file;
  if (!platform::ReadWholeFile(modulePath, file)) return nullptr;
  const auto resources = ReadModuleResources(file);
  if (!resources) return nullptr;
  std::vector<std::string> labels;
  std::vector<SetPointer> sets;
  for (const ModuleResource& r : *resources) {
    if (r.type != ResourceName{true, kIconGroupResource, {}}) continue;
    SetPointer set(GroupSet(file, *resources, std::string_view(file).substr(r.offset, r.size), modulePath), FreeIconFile);
    // One damaged group does not hide the others. Label and set are added together, so the
    // picker's index fits both lists.
    if (!set) continue;
    labels.push_back(GroupLabel(r.name));
    sets.push_back(std::move(set));
  }
  if (sets.empty()) return nullptr;
  // Without a picker the first usable group is taken.
  int chosen = 0;
  if (IconPicker* picker = CurrentIconPicker()) {
    std::vector<const IconFile*> groups;
    for (const SetPointer& s : sets) groups.push_back(s.get());
    chosen = picker->ChooseIconGroup(labels, groups);
  }
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= sets.size()) return nullptr;
  return sets[chosen].release();
}

HGLOBAL ReadIcoAsDib(std::string_view path) {
  SetPointer set(ReadIcoFile(path), FreeIconFile);
  if (!set) return nullptr;
  const int chosen = ChooseIconImage(*set);
  return chosen < 0 ? nullptr : IconImageToDib(set->images[chosen]);
}

HGLOBAL ExtractModuleIconAsDib(std::string_view modulePath) {
  SetPointer set(ReadModuleIconGroup(modulePath), FreeIconFile);
  if (!set) return nullptr;
  const int chosen = ChooseIconImage(*set);
  return chosen < 0 ? nullptr : IconImageToDib(set->images[chosen]);
}

int ExtractModuleIconToIco(std::string_view modulePath, std::string_view targetPath) {
  SetPointer set(ReadModuleIconGroup(modulePath), FreeIconFile);
  // The whole group is written, so no single image is asked for.
  return set ? WriteIcoFile(set.get(), targetPath) : 0;
}

}  // namespace lanvik32
