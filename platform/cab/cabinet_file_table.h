#pragma once
// The folder index of each file record of a cabinet, in stored order. The decompression
// library does not say which members began in an earlier cabinet or go on into the next one;
// these indexes do.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr std::uint16_t kCabinetFolderContinuedFromPrevious = 0xFFFD;
constexpr std::uint16_t kCabinetFolderContinuedToNext = 0xFFFE;
constexpr std::uint16_t kCabinetFolderContinuedBoth = 0xFFFF;

struct CabinetFileRecord {
  std::uint16_t folderIndex = 0;
  std::string name;
};

// The file records of the cabinet at a POSIX path; nothing when it cannot be read.
std::optional<std::vector<CabinetFileRecord>> ReadCabinetFileTable(const std::string& posixPath);

inline bool BeganInEarlierCabinet(std::uint16_t folderIndex) {
  return folderIndex == kCabinetFolderContinuedFromPrevious || folderIndex == kCabinetFolderContinuedBoth;
}
inline bool GoesOnInNextCabinet(std::uint16_t folderIndex) {
  return folderIndex == kCabinetFolderContinuedToNext || folderIndex == kCabinetFolderContinuedBoth;
}

}  // namespace platform
