#pragma once
// The tree of folders and files a burn puts on a disc, collected before anything is written.
// Within one folder a file name is unique without regard to ASCII case (as disc readers compare
// names) and a sub-folder name is unique exactly; neither takes the other's name. Folders and
// files keep the order they were added in.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CFileEntry {
 public:
  CFileEntry() = default;
  CFileEntry(std::string_view name, std::string_view sourcePath, std::int64_t size)
      : name(name), sourcePath(sourcePath), size(size) {}
  virtual ~CFileEntry() = default;
  CFileEntry(const CFileEntry&) = default;
  CFileEntry& operator=(const CFileEntry&) = default;

  std::string name;        // on the disc
  std::string sourcePath;  // the file to read
  std::int64_t size = 0;
};

// Negative, 0 or positive as a's name orders before, equal to or after b's, ASCII case ignored.
int CompareFileEntryNames(const CFileEntry& a, const CFileEntry& b);

// The files of one folder, in the order they were added.
class CSortedArray {
 public:
  using CompareFunction = int (*)(const CFileEntry&, const CFileEntry&);
  explicit CSortedArray(CompareFunction compare) : compare_(compare) {}

  // Index of an entry in [first, last] (last -1: the last entry) that compares equal, or -1.
  // Every entry of the range is looked at: the array is kept in the order entries were added,
  // so a search that relied on sorted order would miss names.
  int Find(const CFileEntry& entry, int first = 0, int last = -1) const;
  void Add(const CFileEntry& entry) { entries_.push_back(entry); }
  void RemoveAll() { entries_.clear(); }
  int GetSize() const { return static_cast<int>(entries_.size()); }
  const CFileEntry& operator[](int index) const { return entries_[static_cast<std::size_t>(index)]; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  CompareFunction compare_;
  std::vector<CFileEntry> entries_;
};

class CFoldersAndFiles {
 public:
  CFoldersAndFiles() = default;
  explicit CFoldersAndFiles(std::string_view name) : name_(name) {}
  virtual ~CFoldersAndFiles() { RemoveAll(); }
  CFoldersAndFiles(const CFoldersAndFiles&) = delete;
  CFoldersAndFiles& operator=(const CFoldersAndFiles&) = delete;

  // Position of the sub-folder whose name equals `name` exactly; -1 for none.
  int FindSubFolderNode(std::string_view name) const;
  CFoldersAndFiles* FindSubFolder(std::string_view name) const;
  // The new sub-folder, or null when a sub-folder or a file holds the name.
  CFoldersAndFiles* AddSubFolder(std::string_view name, std::string_view sourcePath);
  // False when a sub-folder or a file holds the name.
  bool AddFile(std::string_view name, std::string_view sourcePath, std::int64_t size);
  void SetSourcePath(std::string_view path) { sourcePath_ = std::string(path); }
  std::string GetName() const { return name_; }
  std::string GetSourcePath() const { return sourcePath_; }
  void RemoveAll();

  const std::vector<std::unique_ptr<CFoldersAndFiles>>& SubFolders() const { return subFolders_; }
  const CSortedArray& Files() const { return files_; }

 private:
  std::string name_;
  std::string sourcePath_;
  std::vector<std::unique_ptr<CFoldersAndFiles>> subFolders_;
  CSortedArray files_{CompareFileEntryNames};
};
