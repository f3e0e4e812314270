#include "zipengine/directory_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <vector>

#include "zipengine/result_codes.h"
#include "zipengine/volume_set.h"

namespace zipengine {
namespace {

constexpr std::size_t kKeptDirectories = 8;

struct FileIdentity {
  std::uint64_t size = 0;
  std::uint64_t inode = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(std::uint64_t size, std::uint64_t inode, const timespec& modified) {
  return {size, inode, modified.tv_sec, modified.tv_nsec};
}

FileIdentity IdentityOf(const FileSource& file) { return IdentityOf(file.Size(), file.Inode(), file.Modified()); }

struct CachedDirectory {
  std::string path;
  FileIdentity identity;
  std::uint32_t volumes;
  std::shared_ptr<const CentralDirectory> directory;
  // False for a directory read from a split set's last volume alone: for listings only.
  bool placesReadable;
};

// The split set opened last, with its volumes open.
struct HeldSet {
  std::vector<std::string> paths;  // the last volume's path, and where the drive shows the set after a swap
  std::uint32_t volumes = 0;
  std::shared_ptr<const VolumeSetSource> set;
  std::shared_ptr<const CentralDirectory> directory;
};

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

// Never destroyed: freeing a kept directory of 100,000 members member by member at exit would
// add a tenth to a listing's time, and the process gives the memory back whole.
std::list<CachedDirectory>& Cache() {
  static auto* cache = new std::list<CachedDirectory>;
  return *cache;
}

// A directory read from a last volume alone serves listings only: `placesReadable` asks for one
// whose members can be read.
std::shared_ptr<const CentralDirectory> FindKept(const std::string& path, const FileIdentity& identity,
                                                 std::uint32_t& volumes, bool placesReadable) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path != path) continue;
    if (it->identity == identity) {
      if (placesReadable && !it->placesReadable) return nullptr;
      cache.splice(cache.begin(), cache, it);
      volumes = cache.front().volumes;
      return cache.front().directory;
    }
    cache.erase(it);
    return nullptr;
  }
  return nullptr;
}

void Keep(const std::string& path, const FileIdentity& identity, std::uint32_t volumes,
          std::shared_ptr<const CentralDirectory> directory, bool placesReadable) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  cache.remove_if([&](const CachedDirectory& kept) { return kept.path == path; });
  cache.push_front({path, identity, volumes, std::move(directory), placesReadable});
  if (cache.size() > kKeptDirectories) cache.pop_back();
}

std::mutex& HeldMutex() {
  static std::mutex mutex;
  return mutex;
}

HeldSet& Held() {
  static auto* held = new HeldSet;
  return *held;
}

// The held set of the path, while its last volume is out of reach: the disc of another volume is
// in the drive. A set whose last volume is at hand is opened anew, so a volume gone since is
// noticed.
bool TakeHeld(const std::string& path, OpenArchive& archive) {
  std::lock_guard<std::mutex> lock(HeldMutex());
  const HeldSet& held = Held();
  if (!held.set || std::find(held.paths.begin(), held.paths.end(), path) == held.paths.end()) return false;
  archive.file = std::make_unique<SharedSource>(held.set);
  archive.directory = held.directory;
  archive.volumes = held.volumes;
  return true;
}

void Hold(std::vector<std::string> paths, std::uint32_t volumes, std::shared_ptr<const VolumeSetSource> set,
          std::shared_ptr<const CentralDirectory> directory) {
  std::lock_guard<std::mutex> lock(HeldMutex());
  Held() = {std::move(paths), volumes, std::move(set), std::move(directory)};
}

bool SameFile(const FileSource& a, const FileSource& b) { return IdentityOf(a) == IdentityOf(b); }

// Volume `number`, under the first of its names that shows another file than the volumes opened
// so far: with one drive, the disc of the volume before may still be in it. Null with ENOENT
// when none is there.
std::unique_ptr<FileSource> OpenVolume(const std::string& lastPath, std::uint32_t number, std::uint32_t count,
                                       const std::vector<std::unique_ptr<FileSource>>& opened,
                                       const FileSource& last, int& error) {
  error = ENOENT;
  for (const std::string& path : VolumePathCandidates(lastPath, number, count)) {
    int failure = 0;
    auto volume = FileSource::Open(path, failure);
    if (!volume) {
      if (failure != ENOENT && failure != ENOTDIR) error = failure;
      continue;
    }
    bool seen = SameFile(*volume, last);
    for (const auto& before : opened) seen = seen || SameFile(*volume, *before);
    if (!seen) return volume;
  }
  return nullptr;
}

// Opens volumes 1 .. count-1 beside the last one (or, asking for each, from their discs) and
// joins them with it. `lastPath` ends as the path the last volume has after the swaps.
int OpenVolumeSet(std::string& lastPath, std::unique_ptr<FileSource> last, std::uint32_t count,
                  const MissingVolumePrompt& prompt, std::unique_ptr<VolumeSetSource>& set, std::uint32_t& missing) {
  std::vector<std::unique_ptr<FileSource>> volumes;
  for (std::uint32_t number = 1; number < count; ++number) {
    for (;;) {
      int error = 0;
      auto volume = OpenVolume(lastPath, number, count, volumes, *last, error);
      if (volume) {
        volumes.push_back(std::move(volume));
        break;
      }
      if (error != ENOENT) return kUnzipCannotOpen;
      if (!prompt) {
        missing = number;
        return kUnzipArchiveMissing;
      }
      const std::optional<std::string> shownAt = prompt(number, count);
      if (!shownAt) return kUnzipCancelled;
      lastPath = *shownAt;
    }
  }
  volumes.push_back(std::move(last));
  set = std::make_unique<VolumeSetSource>(std::move(volumes));
  return kUnzipOk;
}

// The directory of a split set from its last volume alone; 0 or a dunzip code.
int ReadLastVolumeDirectory(const std::string& posixPath, std::shared_ptr<const CentralDirectory>& directory) {
  int error = 0;
  auto last = FileSource::Open(posixPath, error);
  if (!last) return (error == ENOENT || error == ENOTDIR) ? kUnzipArchiveMissing : kUnzipCannotOpen;
  const FileIdentity identity = IdentityOf(*last);
  std::uint32_t volumes = 1;
  if (int result = ReadVolumeCount(*last, volumes); result != kUnzipOk) return result;
  if (volumes < 2) return kUnzipArchiveMissing;
  std::vector<std::uint64_t> starts;
  for (std::uint32_t index = 0; index < volumes; ++index) starts.push_back(DetachedVolumeStart(index));
  const LastVolumeSource source(std::move(last), volumes);
  auto read = std::make_shared<CentralDirectory>();
  if (int result = ReadCentralDirectory(source, *read, &starts); result != kUnzipOk) return result;
  directory = read;
  Keep(posixPath, identity, volumes, std::move(read), false);
  return kUnzipOk;
}

}  // namespace

int OpenArchiveFile(const std::string& posixPath, OpenArchive& archive, const MissingVolumePrompt& prompt) {
  int error = 0;
  auto file = FileSource::Open(posixPath, error);
  if (!file) {
    if (error != ENOENT && error != ENOTDIR) return kUnzipCannotOpen;
    return TakeHeld(posixPath, archive) ? kUnzipOk : kUnzipArchiveMissing;
  }
  const FileIdentity identity = IdentityOf(*file);
  std::uint32_t volumes = 1;
  archive.directory = FindKept(posixPath, identity, volumes, true);
  // A kept directory remembers the volume count, so callers asking one entry per call do not
  // search the end record each time.
  if (!archive.directory && (ReadVolumeCount(*file, volumes) != kUnzipOk || volumes == 0)) volumes = 1;
  archive.volumes = volumes;
  std::shared_ptr<VolumeSetSource> set;
  std::string swappedPath = posixPath;
  if (volumes > 1) {
    std::unique_ptr<VolumeSetSource> opened;
    if (int result = OpenVolumeSet(swappedPath, std::move(file), volumes, prompt, opened, archive.missingVolume);
        result != kUnzipOk) {
      return result;
    }
    set = std::move(opened);
    archive.file = std::make_unique<SharedSource>(set);
  } else {
    archive.file = std::move(file);
  }
  if (!archive.directory) {
    auto directory = std::make_shared<CentralDirectory>();
    if (int result = ReadCentralDirectory(*archive.file, *directory, set ? &set->Starts() : nullptr);
        result != kUnzipOk) {
      return result;
    }
    archive.directory = directory;
    Keep(posixPath, identity, volumes, directory, true);
  }
  if (set) Hold({posixPath, swappedPath}, volumes, set, archive.directory);
  return kUnzipOk;
}

int OpenArchiveDirectory(const std::string& posixPath, std::shared_ptr<const CentralDirectory>& directory,
                         const MissingVolumePrompt& prompt) {
  // Asked to look for the volumes, it looks for them as a reading would, kept directory or not.
  if (!prompt && (directory = KeptDirectory(posixPath))) return kUnzipOk;
  OpenArchive archive;
  const int result = OpenArchiveFile(posixPath, archive, prompt);
  if (result == kUnzipOk) {
    directory = archive.directory;
  } else if (result == kUnzipArchiveMissing && !prompt && ReadLastVolumeDirectory(posixPath, directory) == kUnzipOk) {
    return kUnzipOk;
  }
  return result;
}

std::shared_ptr<const CentralDirectory> KeptDirectory(const std::string& posixPath) {
  struct stat info {};
  if (::stat(posixPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  std::uint32_t volumes = 1;
  return FindKept(posixPath, IdentityOf(static_cast<std::uint64_t>(info.st_size), info.st_ino, info.st_mtim), volumes,
                  false);
}

void KeepDirectory(const std::string& posixPath, const FileSource& file,
                   std::shared_ptr<const CentralDirectory> directory) {
  struct stat info {};
  if (::stat(posixPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const FileIdentity identity = IdentityOf(file);
  if (IdentityOf(static_cast<std::uint64_t>(info.st_size), info.st_ino, info.st_mtim) != identity) return;
  Keep(posixPath, identity, 1, std::move(directory), true);
}

bool ArchiveReachable(const std::string& posixPath) {
  struct stat info {};
  if (::stat(posixPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  std::lock_guard<std::mutex> lock(HeldMutex());
  const HeldSet& held = Held();
  return held.set && std::find(held.paths.begin(), held.paths.end(), posixPath) != held.paths.end();
}

namespace {
std::atomic<std::uint64_t> forgotten{0};
}  // namespace

void ForgetDirectory(const std::string& posixPath) {
  ++forgotten;
  {
    std::lock_guard<std::mutex> lock(CacheMutex());
    Cache().remove_if([&](const CachedDirectory& kept) { return kept.path == posixPath; });
  }
  std::lock_guard<std::mutex> lock(HeldMutex());
  if (std::find(Held().paths.begin(), Held().paths.end(), posixPath) != Held().paths.end()) Held() = {};
}

std::uint64_t ForgottenDirectories() { return forgotten.load(); }

}  // namespace zipengine
