#include "zipengine/directory_cache.h"

#include <cerrno>
#include <list>
#include <mutex>

#include "zipengine/result_codes.h"

namespace zipengine {
namespace {

constexpr std::size_t kKeptDirectories = 8;

struct CachedDirectory {
  std::string path;
  std::uint64_t size;
  std::uint64_t inode;
  std::int64_t modifiedNs;
  std::shared_ptr<const CentralDirectory> directory;
};

std::mutex& CacheMutex() {
  static std::mutex mutex;
  return mutex;
}

std::list<CachedDirectory>& Cache() {
  static std::list<CachedDirectory> cache;
  return cache;
}

std::shared_ptr<const CentralDirectory> FindKept(const std::string& path, const FileSource& file) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path != path) continue;
    if (it->size == file.Size() && it->inode == file.Inode() &&
        it->modifiedNs == file.ModifiedNanoseconds()) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().directory;
    }
    cache.erase(it);
    return nullptr;
  }
  return nullptr;
}

void Keep(const std::string& path, const FileSource& file,
          std::shared_ptr<const CentralDirectory> directory) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  auto& cache = Cache();
  cache.push_front({path, file.Size(), file.Inode(), file.ModifiedNanoseconds(), std::move(directory)});
  if (cache.size() > kKeptDirectories) cache.pop_back();
}

}  // namespace

int OpenArchiveFile(const std::string& posixPath, OpenArchive& archive) {
  int error = 0;
  archive.file = FileSource::Open(posixPath, error);
  if (!archive.file) {
    return (error == ENOENT || error == ENOTDIR) ? kUnzipArchiveMissing : kUnzipCannotOpen;
  }
  archive.directory = FindKept(posixPath, *archive.file);
  if (archive.directory) return kUnzipOk;
  auto directory = std::make_shared<CentralDirectory>();
  if (int result = ReadCentralDirectory(*archive.file, *directory); result != kUnzipOk) {
    return result;
  }
  archive.directory = directory;
  Keep(posixPath, *archive.file, directory);
  return kUnzipOk;
}

void ForgetDirectory(const std::string& posixPath) {
  std::lock_guard<std::mutex> lock(CacheMutex());
  Cache().remove_if([&](const CachedDirectory& kept) { return kept.path == posixPath; });
}

}  // namespace zipengine
