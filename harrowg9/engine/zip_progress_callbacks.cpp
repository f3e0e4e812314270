/*
 * Turns what the ZIP engine reports while it stores into movement of the backup's progress window.
 * The message callback reads the item number and the total out of the engine's text into the run
 * context; the percent callback works out the bars from them and shows the item's name. They meet
 * in lastCode: a new item text puts a marker there, so the next percent counts as a change and
 * brings the name up. A set runError is answered with 1 before the window is looked at.
 */
#include "harrowg9/engine/zip_progress_callbacks.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

#include "common/resource_strings.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/runner/double_progress.h"
#include "platform/base/display_path.h"

namespace harrowg9 {

namespace {

constexpr char kProcessingItemList[] = "Processing Item List... Please wait.";
constexpr platform::UINT kCompressingCaption = 48076;
constexpr platform::UINT kBackupStatus = 61230;
constexpr platform::UINT kBackupItemStatus = 65092;
constexpr char kWhiteSpace[] = " \t\n\v\f\r";

// The first `count` words of `text` (split at white space) into `words`; false when it has fewer.
// Called for every file the engine stores, so no stream and no list is made.
bool FirstWords(const char* text, std::string_view* words, std::size_t count) {
  const std::string_view rest(text);
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // After the last word `at` is the text's size, and the search then finds nothing, so a text
    // with too few words ends here.
    at = rest.find_first_not_of(kWhiteSpace, at);
    if (at == std::string_view::npos) return false;
    // A last word with no white space behind it gives npos, the largest value, which min turns
    // into the end of the text.
    const std::size_t end = std::min(rest.find_first_of(kWhiteSpace, at), rest.size());
    words[i] = rest.substr(at, end - at);
    at = end;
  }
  return true;
}

unsigned Number(std::string_view word) {
  // A view has no ending null, which strtoul needs, hence the copy. A word that does not start
  // with a number gives 0.
  return static_cast<unsigned>(std::strtoul(std::string(word).c_str(), nullptr, 10));
}

// A resource text, loaded the first time the run needs it.
const std::string& Loaded(std::string& text, platform::UINT id) {
  if (text.empty()) text = LoadResString(id);
  return text;
}

}  // namespace

int ZipMessageCallback(const char* text, std::uint32_t, void* runContext) {
  auto* context = static_cast<BackupRunContext*>(runContext);
  if (context == nullptr) return 0;
  if (context->runError) return 1;
  if (context->progress == nullptr) return 0;
  // The list text has words enough to pass as an item text: it would be read as item 0 and fix the
  // total at 0 for the run.
  if (text != nullptr && strcasecmp(text, kProcessingItemList) != 0) {
    std::string_view words[4];
    if (FirstWords(text, words, 4)) {
      context->lastCode = kLastCodeItemText;
      context->currentItem = Number(words[1]);
      if (!context->totalKnown) {
        context->itemCount = Number(words[3]);
        context->totalKnown = 1;
      }
      context->progress->SetTotalFiles(context->itemCount);
      context->progress->SetCaption(Loaded(context->compressingCaption, kCompressingCaption));
    }
  }
  return context->progress->IsCancelled() ? 1 : 0;
}

int ZipItemProgress(const char* text, std::uint32_t percent, void* runContext) {
  auto* context = static_cast<BackupRunContext*>(runContext);
  if (context == nullptr) return 0;
  if (context->runError) return 1;
  CDoubleProgress* progress = context->progress;
  if (progress == nullptr) return 0;
  const std::string_view engineText = text != nullptr ? text : "";
  // The count above zero also guards the divisions below.
  if (context->totalKnown && context->currentItem <= context->itemCount && context->itemCount > 0) {
    const int filePercent = static_cast<int>(percent);
    if (filePercent != context->lastCode) {
      const double count = context->itemCount;
      // Items weigh the same whatever their size: item 5 of 120 at 50 percent gives 4 / 120 * 100
      // + 50 / 120 = 3.75, shown as 3.
      const int overall = static_cast<int>((context->currentItem - 1) / count * 100 + filePercent / count);
      progress->SetFileProgress(context->currentItem, filePercent, overall, "");
    }
    constexpr std::size_t kAbsent = std::string_view::npos;
    if (engineText.find("Formatting") != kAbsent || engineText.find("Wiping") != kAbsent ||
        engineText.find("Compressing") != kAbsent) {
      progress->SetStatusText(LoadResString(kBackupStatus));
    } else if (context->lastCode == kLastCodeItemText) {
      // The marker is still there only on the first percent after an item text, so the name is
      // built once for the item.
      const std::size_t slash = engineText.rfind('/');
      std::string& shown = context->itemText;
      shown.assign(Loaded(context->itemStatusPrefix, kBackupItemStatus));
      shown += platform::ToDisplayPath(slash == std::string_view::npos ? engineText : engineText.substr(slash + 1));
      progress->SetItemText(shown);
    }
    context->lastCode = filePercent;
  }
  return progress->IsCancelled() ? 1 : 0;
}

}  // namespace harrowg9
