/*
 * Grows the disc tree one name at a time: an add searches the folder's sub-folders, then its
 * files, and appends when neither holds the name. Both searches are linear, so filling a folder
 * with n names takes about n² / 2 comparisons. A folder owns its sub-folders, so RemoveAll frees
 * whole branches and ends the pointers AddSubFolder and FindSubFolder gave out.
 */
#include "common/folders_and_files.h"

#include <algorithm>

namespace {

// Bytes outside a to z come back unchanged, so accented letters that differ in case stay different
// names.
int FoldAscii(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

}  // namespace

int CompareFileEntryNames(const CFileEntry& a, const CFileEntry& b) {
  const std::size_t common = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int difference = FoldAscii(static_cast<unsigned char>(a.name[i])) - FoldAscii(static_cast<unsigned char>(b.name[i]));
    if (difference != 0) return difference;
  }
  // When one name begins the other, the shorter orders first: "AB" before "abc".
  return a.name.size() < b.name.size() ? -1 : a.name.size() > b.name.size() ? 1 : 0;
}

int CSortedArray::Find(const CFileEntry& entry, int first, int last) const {
  if (entries_.empty()) return -1;
  if (last == -1 || last >= GetSize()) last = GetSize() - 1;
  for (int index = std::max(first, 0); index <= last; ++index)
    if (compare_((*this)[index], entry) == 0) return index;
  return -1;
}

int CFoldersAndFiles::FindSubFolderNode(std::string_view name) const {
  for (std::size_t i = 0; i < subFolders_.size(); ++i)
    if (subFolders_[i]->name_ == name) return static_cast<int>(i);
  return -1;
}

CFoldersAndFiles* CFoldersAndFiles::FindSubFolder(std::string_view name) const {
  const int position = FindSubFolderNode(name);
  return position < 0 ? nullptr : subFolders_[static_cast<std::size_t>(position)].get();
}

CFoldersAndFiles* CFoldersAndFiles::AddSubFolder(std::string_view name, std::string_view sourcePath) {
  if (FindSubFolderNode(name) >= 0) return nullptr;
  // The probe needs only a name, as the comparison reads nothing else. A file "Readme" also blocks
  // a folder "README".
  if (files_.Find(CFileEntry(name, {}, 0)) >= 0) return nullptr;
  subFolders_.push_back(std::make_unique<CFoldersAndFiles>(name));
  subFolders_.back()->SetSourcePath(sourcePath);
  return subFolders_.back().get();
}

bool CFoldersAndFiles::AddFile(std::string_view name, std::string_view sourcePath, std::int64_t size) {
  if (FindSubFolderNode(name) >= 0) return false;
  const CFileEntry entry(name, sourcePath, size);
  if (files_.Find(entry) >= 0) return false;
  files_.Add(entry);
  return true;
}

void CFoldersAndFiles::RemoveAll() {
  subFolders_.clear();
  files_.RemoveAll();
}
