#include "zipengine/directory_cache.h"

#include <sys/stat.h>

#include <cerrno>
#include <atomic>
#include <list>
#include <mutex>

#include "zipengine/result_codes.h"
#include "zipengine/volume_set.h"

namespace zipengine {
namespace {

constexpr std::size_t kKeptDirectories = 8;

struct CachedDirectory {
  std::string path;
  std::uint64_t size;
  std::uint64_t inode;
  std::int64_t modifiedNs;
  std::uint32_t volumes;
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

std::shared_ptr<const CentralDirectory> FindKept(const std::string& path, std::uint64_t size,
                                                 std::uint64_t inode, std::int64_t modifiedNs,
                                                 std::uint32_t& volumes) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path != path) continue;
    if (it->size == size && it->inode == inode && it->modifiedNs == modifiedNs) {
      cache.splice(cache.begin(), cache, it);
      volumes = cache.front().volumes;
      return cache.front().directory;
    }
    cache.erase(it);
    return nullptr;
  }
  return nullptr;
}

void Keep(const std::string& path, std::uint64_t size, std::uint64_t inode, std::int64_t modifiedNs,
          std::uint32_t volumes, std::shared_ptr<const CentralDirectory> directory) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  cache.push_front({path, size, inode, modifiedNs, volumes, std::move(directory)});
  if (cache.size() > kKeptDirectories) cache.pop_back();
}

}  // namespace

namespace {

// Opens volumes 1 .. count-1 beside the last one and joins them with it.
int OpenVolumeSet(const std::string& lastPath, std::unique_ptr<FileSource> last, std::uint32_t count,
                  const MissingVolumePrompt& prompt, std::unique_ptr<VolumeSetSource>& set) {
  std::vector<std::unique_ptr<FileSource>> volumes;
  for (std::uint32_t number = 1; number < count; ++number) {
    for (;;) {
      int error = 0;
      auto volume = FileSource::Open(DefaultVolumePath(lastPath, number, count), error);
      if (volume) {
        volumes.push_back(std::move(volume));
        break;
      }
      if (error != ENOENT) return kUnzipCannotOpen;
      if (!prompt) return kUnzipArchiveMissing;
      if (!prompt(number, count)) return kUnzipCancelled;
    }
  }
  volumes.push_back(std::move(last));
  set = std::make_unique<VolumeSetSource>(std::move(volumes));
  return kUnzipOk;
}

}  // namespace

int OpenArchiveFile(const std::string& posixPath, OpenArchive& archive, const MissingVolumePrompt& prompt) {
  int error = 0;
  auto file = FileSource::Open(posixPath, error);
  if (!file) {
    return (error == ENOENT || error == ENOTDIR) ? kUnzipArchiveMissing : kUnzipCannotOpen;
  }
  const std::uint64_t size = file->Size();
  const std::uint64_t inode = file->Inode();
  const std::int64_t modified = file->ModifiedNanoseconds();
  std::uint32_t volumes = 1;
  archive.directory = FindKept(posixPath, size, inode, modified, volumes);
  // A kept directory remembers the volume count, so callers asking one entry per call do not
  // search the end record each time.
  if (!archive.directory && (ReadVolumeCount(*file, volumes) != kUnzipOk || volumes == 0)) volumes = 1;
  archive.volumes = volumes;
  const std::vector<std::uint64_t>* starts = nullptr;
  if (volumes > 1) {
    std::unique_ptr<VolumeSetSource> set;
    if (int result = OpenVolumeSet(posixPath, std::move(file), volumes, prompt, set); result != kUnzipOk) {
      return result;
    }
    starts = &set->Starts();
    archive.file = std::move(set);
  } else {
    archive.file = std::move(file);
  }
  if (archive.directory) return kUnzipOk;
  auto directory = std::make_shared<CentralDirectory>();
  if (int result = ReadCentralDirectory(*archive.file, *directory, starts); result != kUnzipOk) {
    return result;
  }
  archive.directory = directory;
  Keep(posixPath, size, inode, modified, volumes, directory);
  return kUnzipOk;
}

std::shared_ptr<const CentralDirectory> KeptDirectory(const std::string& posixPath) {
  struct stat info {};
  if (::stat(posixPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  const std::int64_t modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  std::uint32_t volumes = 1;
  return FindKept(posixPath, static_cast<std::uint64_t>(info.st_size), info.st_ino, modified, volumes);
}

namespace {
std::atomic<std::uint64_t> forgotten{0};
}  // namespace

void ForgetDirectory(const std::string& posixPath) {
  ++forgotten;
  std::lock_guard<std::mutex> lock(CacheMutex());
  Cache().remove_if([&](const CachedDirectory& kept) { return kept.path == posixPath; });
}

std::uint64_t ForgottenDirectories() { return forgotten.load(); }

}  // namespace zipengine
