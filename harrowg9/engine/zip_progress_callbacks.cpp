#include "harrowg9/engine/zip_progress_callbacks.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "common/resource_strings.h"
#include "harrowg9/engine/backup_run_context.h"
#include "harrowg9/runner/double_progress.h"

namespace harrowg9 {

namespace {

constexpr char kProcessingItemList[] = "Processing Item List... Please wait.";
constexpr platform::UINT kCompressingCaption = 48076;
constexpr platform::UINT kBackupStatus = 61230;
constexpr platform::UINT kBackupItemStatus = 65092;

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

unsigned Number(const std::string& word) { return static_cast<unsigned>(std::strtoul(word.c_str(), nullptr, 10)); }

}  // namespace

int ZipMessageCallback(const char* text, std::uint32_t, void* runContext) {
  auto* context = static_cast<BackupRunContext*>(runContext);
  if (context == nullptr) return 0;
  if (context->runError) return 1;
  if (context->progress == nullptr) return 0;
  if (text != nullptr && strcasecmp(text, kProcessingItemList) != 0) {
    const std::vector<std::string> words = Words(text);
    if (words.size() >= 4) {
      context->lastCode = kLastCodeItemText;
      context->currentItem = Number(words[1]);
      if (!context->totalKnown) {
        context->itemCount = Number(words[3]);
        context->totalKnown = 1;
      }
      context->progress->SetTotalFiles(context->itemCount);
      context->progress->SetCaption(LoadResString(kCompressingCaption));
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
  const std::string engineText = text != nullptr ? text : "";
  if (context->totalKnown && context->currentItem <= context->itemCount && context->itemCount > 0) {
    const int filePercent = static_cast<int>(percent);
    if (filePercent != context->lastCode) {
      const double count = context->itemCount;
      const int overall = static_cast<int>((context->currentItem - 1) / count * 100 + filePercent / count);
      progress->SetFileProgress(context->currentItem, filePercent, overall, "");
    }
    if (engineText.find("Formatting") != std::string::npos || engineText.find("Wiping") != std::string::npos ||
        engineText.find("Compressing") != std::string::npos) {
      progress->SetStatusText(LoadResString(kBackupStatus));
    } else if (context->lastCode == kLastCodeItemText) {
      const std::size_t slash = engineText.rfind('/');
      progress->SetItemText(LoadResString(kBackupItemStatus) +
                              (slash == std::string::npos ? engineText : engineText.substr(slash + 1)));
    }
    context->lastCode = filePercent;
  }
  return progress->IsCancelled() ? 1 : 0;
}

}  // namespace harrowg9
