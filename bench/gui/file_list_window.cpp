// Lists a catalog of N entries (default 100,000) in the file list's window on the display, as a
// catalog selected in the task tree is listed, sorts it by size and by type as header clicks do,
// then switches to the list layout. Prints "file_list_<N> seconds <listing and first paint>
// sort_seconds <size sort> type_sort_seconds <type sort> list_layout_seconds <list layout>".
#include <wx/app.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "harrowg9/views/gui/list_view_window.h"
#include "harrowg9/views/list_view.h"
#include "harrowg9/tasks/catalog_item.h"
#include "platform/gui/application_bootstrap.h"
#include "platform/kernel/front_end.h"
#include "platform/kernel/message_loop.h"
#include "records/archive_entry.h"

namespace {

using Clock = std::chrono::steady_clock;

std::shared_ptr<ArchiveListing> MakeListing(int entries) {
  std::shared_ptr<ArchiveListing> listing = harrowg9::NewArchiveListing();
  listing->archivePath = "C:\\Backups\\Many.zip";
  listing->entryCount = entries;
  listing->entryBlock = new ListingBlock(static_cast<std::size_t>(entries) * kArchiveEntrySize);
  for (int i = 0; i < entries; ++i) {
    ArchiveEntry entry;
    entry.uncompressedSize = static_cast<std::uint64_t>(i) * 7919 % 1000003;
    entry.compressedSize = entry.uncompressedSize / 2;
    entry.crc = static_cast<std::uint32_t>(i) * 2654435761U;
    entry.method = 8;
    static const char* const kExtensions[] = {".txt", ".doc", ".pdf", ".png", ".zip", ".cpp", ".xls", ".dat"};
    const std::string name = "folder" + std::to_string(i % 500) + "\\member" + std::to_string(i) + kExtensions[i % 8];
    SetEntryName(entry, name.c_str());
    entry.folderPartLength = static_cast<std::uint16_t>(name.find('\\'));
    SetEntryTimeText(entry, " 3/07/24 14:05:09");
    SerializeArchiveEntry(entry, std::span<std::uint8_t, kArchiveEntrySize>(
                                     listing->entryBlock->data() + static_cast<std::size_t>(i) * kArchiveEntrySize,
                                     kArchiveEntrySize));
  }
  listing->entriesPresent = 1;
  return listing;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int entryCount = 100000;

void Measure() {
  auto record = std::make_shared<harrowg9::CCatalogItem>();
  record->m_nNodeKind = harrowg9::kNodeCatalogInMemory;
  record->m_strCatalogPath = "C:\\Sets\\Many\\many.zif";
  record->m_pArchiveListing = MakeListing(entryCount);

  harrowg9::CharrowgleamListView view(nullptr, nullptr);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "File list", wxPoint(0, 0), wxSize(1000, 700));
  auto* window = new harrowg9::CListViewWindow(frame, view);
  frame->Show();
  wxTheApp->Yield();

  const Clock::time_point listed = Clock::now();
  view.RefreshFileList(record.get(), platform::HTREEITEM{1});
  window->Update();
  wxTheApp->Yield();
  const double listSeconds = SecondsSince(listed);

  const Clock::time_point sorted = Clock::now();
  view.OnColumnClick(harrowg9::kColumnSize);
  window->Update();
  wxTheApp->Yield();
  const double sortSeconds = SecondsSince(sorted);

  const Clock::time_point typed = Clock::now();
  view.OnColumnClick(harrowg9::kColumnType);
  window->Update();
  wxTheApp->Yield();
  const double typeSeconds = SecondsSince(typed);

  // The list layout fills a plain list with every name.
  const Clock::time_point laidOut = Clock::now();
  view.SetViewMode(harrowg9::kViewList);
  window->Update();
  wxTheApp->Yield();
  const double listLayoutSeconds = SecondsSince(laidOut);
  std::printf("%d rows\n", view.RowCount());
  std::printf("file_list_%d seconds %.6f sort_seconds %.6f type_sort_seconds %.6f list_layout_seconds %.6f\n",
              entryCount, listSeconds, sortSeconds, typeSeconds, listLayoutSeconds);
  delete frame;  // before the model it shows
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) entryCount = std::atoi(argv[1]);
  if (!platform::DisplayPresent()) {
    std::fprintf(stderr, "needs a display: run it through tests/support/with-xvfb.sh\n");
    return 1;
  }
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  platform::ApplicationCallbacks app;
  app.name = "Harrowgleam 9 file list benchmark";
  app.initInstance = [](platform::FrontEnd) {
    wxTheApp->CallAfter([] {
      Measure();
      platform::PostQuitMessage(0);
    });
    return true;
  };
  return platform::RunApplication(argc, argv, app);
}
