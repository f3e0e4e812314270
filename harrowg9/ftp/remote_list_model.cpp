/*
 * Turns a remote listing into rows, then sorts, formats and compares them as plain values; only
 * ListLocalFolder reaches outside, to the local disk. SortRemoteRows orders rows through
 * CompareRemoteRows with the direction kept in RemoteSortState. Folder paths are computed as text,
 * without asking the server. For a comparison, ListLocalFolder gathers the local names,
 * RowsMissingLocally marks rows by index, and MissingItemsTextId picks the report. The marks
 * follow the order of the rows passed in, so sorting the rows afterwards makes them stale.
 */
#include "harrowg9/ftp/remote_list_model.h"

#include <algorithm>
#include <cctype>

#include "common/text_compare.h"
#include "harrowg9/ftp/remote_browser_texts.h"
#include "platform/base/file_attributes.h"
#include "platform/base/find.h"
#include "platform/base/last_error.h"

namespace harrowg9 {

namespace {

std::string Lowered(std::string text) {
  // Each byte is taken as unsigned char because std::tolower is undefined for negative values,
  // which non-ASCII bytes can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool HoldsLowered(const std::vector<std::string>& names, const std::string& lowered) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) { return Lowered(name) == lowered; });
}

}  // namespace

bool IsPlainRemoteName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

std::vector<RemoteListEntry> RemoteRowsFromListing(const FtpFileItem* first) {
  std::vector<RemoteListEntry> rows;
  // Two passes over the chain put folders first and keep the listing order within each kind,
  // without a sort.
  for (int pass = 0; pass < 2; ++pass) {
    const int wantFolders = pass == 0 ? 1 : 0;
    for (const FtpFileItem* item = first; item; item = item->next) {
      if ((item->isFolder != 0 ? 1 : 0) != wantFolders || !IsPlainRemoteName(item->name)) continue;
      RemoteListEntry entry;
      entry.name = item->name;
      entry.isFolder = wantFolders;
      // A negative size becomes 0; cast directly, -1 would turn into 18446744073709551615.
      entry.size = wantFolders || item->size < 0 ? 0 : static_cast<std::uint64_t>(item->size);
      entry.time = item->time;
      rows.push_back(std::move(entry));
    }
  }
  return rows;
}

int CompareRemoteRows(const RemoteListEntry& a, const RemoteListEntry& b, int column, int direction,
                      const RemoteTypeNameFn& typeName) {
  if (a.isFolder && !b.isFolder) return -direction;
  if (!a.isFolder && b.isFolder) return direction;
  int result = 0;
  switch (column) {
    case 0:
      result = CompareIgnoringCase(a.name, b.name);
      break;
    case 1:
      // Compares instead of subtracting, since the difference of two unsigned sizes would wrap
      // around.
      result = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
      break;
    case 2:
      // Without a type name function the rows compare equal, and the stable sort leaves them in
      // place.
      result = typeName ? CompareIgnoringCase(typeName(a.name), typeName(b.name)) : 0;
      break;
    case 3:
      result = a.time < b.time ? -1 : a.time > b.time ? 1 : 0;
      break;
    case 4:
      result = CompareIgnoringCase(a.attributes, b.attributes);
      break;
    default:
      return 0;
  }
  return result * direction;
}

void RemoteSortState::Click(int clicked) {
  if (clicked < 0 || clicked >= kRemoteOrderCount) return;
  // Each column remembers its direction: from the start, a click on 0 makes it descending, a click
  // on 1 sorts that ascending, and a further click on 0 returns to descending.
  if (clicked == column) {
    directions[clicked] = -directions[clicked];
  } else {
    column = clicked;
  }
}

void SortRemoteRows(std::vector<RemoteListEntry>& rows, const RemoteSortState& state, const RemoteTypeNameFn& typeName) {
  const int column = state.column;
  // A column outside the array must not index it. Direction 1 then still puts folders before
  // files, and rows of one kind keep their order.
  const int direction = column >= 0 && column < kRemoteOrderCount ? state.directions[column] : 1;
  std::stable_sort(rows.begin(), rows.end(), [&](const RemoteListEntry& a, const RemoteListEntry& b) {
    return CompareRemoteRows(a, b, column, direction, typeName) < 0;
  });
}

std::string RemoteSizeText(const RemoteListEntry& entry) {
  if (entry.isFolder) return {};
  const std::string digits = std::to_string(entry.size);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one before
    // the 2 and the 5, giving 1,234,567. The test for 0 keeps 123456 from starting with one.
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

platform::UINT RemoteParentFolder(const std::string& current, std::string& parent) {
  if (current == "/") return kTextAtTopLevel;
  const std::size_t slash = current.rfind('/');
  if (slash == std::string::npos) return kTextCannotGoUp;
  // "/pub/a" gives "/pub". For "/pub" the only slash is at 0, where the cut would leave an empty
  // text, so the top folder is named outright.
  parent = slash == 0 ? std::string("/") : current.substr(0, slash);
  return 0;
}

std::string RemoteFullPath(const std::string& path, const std::string& previous) {
  if (!path.empty() && path.front() == '/') return path;
  std::string full = previous;
  // "b" opened from "/a" gives "/a/b"; from "/" or an empty folder it gives "/b".
  if (full.empty() || full.back() != '/') full += '/';
  return full + path;
}

int AddLookInFolder(std::vector<std::string>& items, const std::string& path, const std::string& previous) {
  if (path == "/" && previous == "/") {
    // The list is left unchanged here; -1 tells the caller that it holds no "/" to select.
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == "/") return static_cast<int>(i);
    return -1;
  }
  const std::string full = RemoteFullPath(path, previous);
  // Old copies go before the new one is inserted, so the path appears once and its index is 0: "b"
  // opened from "/" turns "/", "/a", "/b" into "/b", "/", "/a".
  items.erase(std::remove_if(items.begin(), items.end(),
                             [&](const std::string& item) { return EqualsIgnoringCase(item, full); }),
              items.end());
  items.insert(items.begin(), full);
  return 0;
}

std::string NewRemoteFolderName(const std::string& base, int attempt) {
  return attempt <= 0 ? base : base + "[" + std::to_string(attempt) + "]";
}

std::string RemoteFolderDownloadPath(const std::string& currentFolder, const std::string& name) {
  // The current folder and the name always get a "/" between them, so at the top folder the
  // path begins with two; servers take that as the top folder.
  return currentFolder + "/" + name;
}

std::vector<int> RowsMissingLocally(const std::vector<RemoteListEntry>& rows,
                                    const std::vector<std::string>& localFiles,
                                    const std::vector<std::string>& localFolders) {
  std::vector<int> selected(rows.size(), 0);
  if (localFiles.empty() && localFolders.empty()) {
    std::fill(selected.begin(), selected.end(), 1);
    return selected;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RemoteListEntry& row = rows[i];
    if (row.name == "." || row.name == "..") continue;
    const std::string lowered = Lowered(row.name);
    // Files and folders are looked up apart, so a local file "docs" does not stand in for a remote
    // folder "docs".
    selected[i] = HoldsLowered(row.isFolder ? localFolders : localFiles, lowered) ? 0 : 1;
  }
  return selected;
}

platform::UINT MissingItemsTextId(unsigned selected) {
  return selected == 0 ? kTextNoMissingItem : selected == 1 ? kTextOneMissingItem : kTextMissingItems;
}

bool ListLocalFolder(const std::string& folder, std::vector<std::string>& files, std::vector<std::string>& folders) {
  files.clear();
  folders.clear();
  std::string pattern = folder;
  if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/')) pattern += '\\';
  pattern += "*.*";
  platform::WIN32_FIND_DATA data;
  platform::FindHandle search = platform::FindFirstFile(pattern, &data);
  // Finding no match counts as success with both lists empty; any other error is a failure.
  if (search == platform::INVALID_FIND_HANDLE) return platform::GetLastError() == platform::ERROR_FILE_NOT_FOUND;
  do {
    if (data.cFileName == "." || data.cFileName == "..") continue;
    // Tests the single bit, because a folder can carry further attributes such as hidden.
    if (data.dwFileAttributes & platform::FILE_ATTRIBUTE_DIRECTORY) {
      folders.push_back(data.cFileName);
    } else {
      files.push_back(data.cFileName);
    }
  } while (platform::FindNextFile(search, &data));
  platform::FindClose(search);
  return true;
}

}  // namespace harrowg9
