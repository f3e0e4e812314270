#pragma once
// Archives made at test time for the listing tests, and a headless window that records what
// the listing asks of it.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "harrowg9/core/message_numbers.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/window_target.h"
#include "records/archive_entry.h"
#include "records/archive_listing.h"

namespace harrowg9::test {

inline std::vector<ArchiveEntry> EntriesOf(const ArchiveListing& listing) {
  std::vector<ArchiveEntry> entries;
  if (listing.entryBlock == nullptr) return entries;
  for (std::size_t at = 0; at + kArchiveEntrySize <= listing.entryBlock->size(); at += kArchiveEntrySize)
    entries.push_back(ParseArchiveEntry(
        std::span<const std::uint8_t, kArchiveEntrySize>(listing.entryBlock->data() + at, kArchiveEntrySize)));
  return entries;
}

// A ZIP archive of `count` small members made by Python's zipfile, without files on disk.
inline std::string MakeZipOfMembers(const std::string& folder, int count) {
  const std::string path = folder + "/members" + std::to_string(count) + ".zip";
  EXPECT_EQ(hgtest::RunShell("/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                             "[z.writestr('m%05d.txt' % i, 'x' * (i % 7)) for i in range(int(sys.argv[2]))]; "
                             "z.close()\" " +
                             hgtest::ShellQuote(path) + " " + std::to_string(count)),
            0);
  return path;
}

// A window that keeps a title and records the messages it gets (line texts copied).
class RecordingWindow : public platform::MessageTarget {
 public:
  struct Message {
    platform::UINT number;
    platform::WPARAM wParam;
    std::string text;
  };
  std::string title = "Harrowgleam 9";
  std::vector<Message> messages;

 protected:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    std::string text;
    switch (message) {
      case platform::WM_SETTEXT:
        title = text = reinterpret_cast<const char*>(lParam);
        break;
      case platform::WM_GETTEXTLENGTH:
        return static_cast<platform::LRESULT>(title.size());
      case platform::WM_GETTEXT:
        title.copy(reinterpret_cast<char*>(lParam), wParam - 1);
        reinterpret_cast<char*>(lParam)[std::min(title.size(), wParam - 1)] = '\0';
        return static_cast<platform::LRESULT>(std::min(title.size(), wParam - 1));
      default:
        if (wParam != 0 && message == UM_RUN_LOG_LINE) text = reinterpret_cast<const char*>(wParam);
    }
    messages.push_back({message, wParam, text});
    return 0;
  }
};

}  // namespace harrowg9::test
