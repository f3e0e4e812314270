#pragma once
// The resources of a Windows program or library read from its file, without loading it: the
// resource directory of a PE32 or PE32+ image, or the resource table of an NE image. Every
// offset and size is checked against the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

// A resource type or name: a number, or a text (upper-case as stored).
struct ResourceName {
  bool numeric = true;
  std::uint16_t id = 0;
  std::string text;
  bool operator==(const ResourceName&) const = default;
};

struct ModuleResource {
  ResourceName type;
  ResourceName name;
  std::uint64_t offset = 0;  // in the file
  std::uint32_t size = 0;
};

inline constexpr std::uint16_t kIconResource = 3;
inline constexpr std::uint16_t kIconGroupResource = 14;

// Every resource of the file's image (the first language of each), in directory order; nullopt
// when the bytes are no PE or NE image or its resource directory is damaged.
std::optional<std::vector<ModuleResource>> ReadModuleResources(const std::string& file);

// The bytes of one resource of `resources` of `type` and `name`; nullopt when there is none.
std::optional<std::string_view> FindModuleResource(const std::string& file, const std::vector<ModuleResource>& resources,
                                                   const ResourceName& type, const ResourceName& name);

}  // namespace lanvik32
