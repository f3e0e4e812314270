/*
 * Delivers finished volumes one after another to their target paths, with the caller asked before
 * and told after each copy. The staged size is read first, but free space is checked only once the
 * insert question is answered, because the drive may hold another medium until then. A staged file
 * is deleted only after its copy was committed, so a failed copy leaves that volume and the later
 * ones in staging, while those already delivered stay delivered.
 */
#include "zipengine/removable_volumes.h"

#include <cerrno>
#include <cctype>

#include "platform/base/file_operations.h"
#include "platform/base/path_map.h"
#include "platform/base/volumes.h"
#include "zipengine/byte_source.h"
#include "zipengine/folder_maker.h"
#include "zipengine/output_file.h"
#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// Copies in pieces of at most kChunk, so a 2.5 MiB volume takes three: 1, 1 and 0.5 MiB. Each
// early return skips the commit; an empty source skips the loop and is still committed.
bool CopyVolume(const std::string& from, const std::string& to) {
  int error = 0;
  auto source = FileSource::Open(from, error);
  if (!source) return false;
  const std::size_t slash = to.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(to.substr(0, slash))) return false;
  auto out = OpenArchiveOutput(to);
  if (!out) return false;
  std::vector<std::uint8_t> buffer(kChunk);
  for (std::uint64_t at = 0; at < source->Size();) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, source->Size() - at));
    if (!source->ReadAt(at, buffer.data(), n) || !out->Write(buffer.data(), n)) return false;
    at += n;
  }
  return CommitArchiveOutput(*out);
}

// An unknown answer (no drive letter, or a failed query) counts as room, which leaves the copy
// itself to find out.
bool RoomFor(const std::string& targetPath, std::uint64_t size) {
  const std::string root = DriveRoot(targetPath);
  platform::ULONGLONG available = 0;
  if (root.empty() || !platform::GetDiskFreeSpaceEx(root, &available, nullptr, nullptr)) return true;
  return available >= size;
}

}  // namespace

std::string DriveRoot(const std::string& windowsPath) {
  if (windowsPath.size() < 2 || windowsPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(windowsPath[0]))) {
    return "";
  }
  return windowsPath.substr(0, 2) + "\\";
}

int DeliverVolumes(const std::vector<StagedVolume>& volumes, const EngineMessages& messages) {
  const auto last = static_cast<std::int32_t>(volumes.size());
  for (std::int32_t number = 1; number <= last; ++number) {
    const StagedVolume& volume = volumes[number - 1];
    int error = 0;
    auto staged = FileSource::Open(volume.stagedPath, error);
    const std::uint64_t size = staged ? staged->Size() : 0;
    staged.reset();
    std::string name = volume.targetPath;
    // In a set of three the number pairs are (-1, 0), (2, 0) and (3, -1); a single volume gives
    // (-1, -1).
    if (messages.Ask(kMessageInsertDisk, number == 1 ? -1 : number, number == last ? -1 : 0, name) ==
        kAnswerCancel) {
      return kZipCancelled;
    }
    // A medium without room fails the call rather than asking for ever.
    const std::string target = platform::ToPosixPath(volume.targetPath);
    if (target.empty() || !RoomFor(volume.targetPath, size) || !CopyVolume(volume.stagedPath, target)) {
      return kZipWriteFailed;
    }
    platform::DeleteFile(platform::ToWindowsPath(volume.stagedPath));
    messages.RequestText(kTextSetLabel);
    std::string written = volume.targetPath;
    // A cancel here comes after the copy: the volume stays on the medium and its staged file is
    // already gone.
    if (messages.Ask(kMessageVolumeWritten, number, last, written) == kAnswerCancel) return kZipCancelled;
  }
  return kZipOk;
}

}  // namespace zipengine
