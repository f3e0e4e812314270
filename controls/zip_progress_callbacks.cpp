/*
 * Turns the engine's two callbacks into one bar over all items, through a shared
 * ZipProgressContext. ZipStatusCallback must see a numbered text first, since
 * ZipItemProgressCallback shows nothing until the total is known. A null context lets the engine
 * go on.
 */
#include "controls/zip_progress_callbacks.h"

#include <sstream>
#include <string>
#include <vector>

#include "controls/shell_progress_dlg.h"
#include "common/text_compare.h"

namespace harrowg9 {
namespace {

constexpr char kItemListText[] = "Processing Item List... Please wait.";
// Above any percentage, so the next item's progress always shows.
constexpr std::uint32_t kShowNextPercent = 999;

bool ParseCount(const std::string& word, int& value) {
  // At most nine digits, so stoi cannot overflow an int; signs and mixed words such as "12a" are
  // refused and leave value alone.
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::stoi(word);
  return true;
}

}  // namespace

int ZipItemProgressCallback(const char* text, std::uint32_t percent, void* context) {
  auto* progress = static_cast<ZipProgressContext*>(context);
  if (progress == nullptr) return 0;
  if (progress->cancelled) return 1;
  if (progress->dialog == nullptr || !progress->started) return 0;
  // A total of 0 would divide by nothing; an item past the total is no progress to show.
  if (progress->totalItems <= 0 || progress->currentItem > progress->totalItems) return 0;
  if (percent != progress->lastPercent) {
    // Item 3 of 4 at 50 percent gives 2 * 100 / 4 + 50 / 4 = 50 + 12 = 62. Both divisions round
    // down, so 3 of 3 at 100 gives 99.
    const long long done = static_cast<long long>(progress->currentItem - 1) * 100 / progress->totalItems +
                           static_cast<long long>(percent) / progress->totalItems;
    progress->dialog->SetProgress(static_cast<platform::DWORD>(done < 0 ? 0 : done), 100);
  }
  progress->dialog->SetLine(2, text != nullptr ? text : "", platform::TRUE);
  if (progress->dialog->HasUserCancelled()) return 1;
  progress->lastPercent = percent;
  return 0;
}

int ZipStatusCallback(const char* text, std::uint32_t, void* context) {
  auto* progress = static_cast<ZipProgressContext*>(context);
  if (progress == nullptr) return 0;
  if (progress->cancelled) return 1;
  if (progress->dialog == nullptr) return 0;
  const std::string status = text != nullptr ? text : "";
  if (CompareIgnoringCase(status, kItemListText) != 0) {
    std::istringstream words(status + " ");
    std::vector<std::string> split;
    for (std::string word; words >> word;) split.push_back(word);
    int item = 0;
    int total = 0;
    // "Adding 3 of 12 - a.txt" splits so that word 1 is the item and word 3 the total.
    if (split.size() >= 4 && ParseCount(split[1], item) && ParseCount(split[3], total)) {
      progress->lastPercent = kShowNextPercent;
      progress->currentItem = item;
      // The first numbered text fixes the total; later ones move the item alone.
      if (!progress->started) {
        progress->started = true;
        progress->totalItems = total;
      }
    }
  }
  return progress->dialog->HasUserCancelled() ? 1 : 0;
}

}  // namespace harrowg9
