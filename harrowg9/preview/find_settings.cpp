/*
 * Keeps the find page's state in step between the settings block, the profile and one process-wide
 * history. The history is seeded from the profile once, before it is first listed or stored, and
 * from then on the copy in memory is the one that counts. Storing a page rebuilds that copy and
 * writes it back under numbered keys with their count; a reset empties it, so the next use reads
 * the profile again.
 */
#include "harrowg9/preview/find_settings.h"

#include <algorithm>
#include <cstring>

#include "common/preview_host.h"
#include "harrowg9/core/setting.h"
#include "platform/base/global_memory.h"

namespace harrowg9 {
namespace {

constexpr char kFindSection[] = "Find Settings";
constexpr Setting kWholeWord{.section = kFindSection, .key = "Whole Word"};
constexpr Setting kCaseSensitive{.section = kFindSection, .key = "Case Sensitive"};
// The profile holds the opposite of FindChoices::approximate: 1, also the default, means no errors
// are allowed, so loading and storing both invert it.
constexpr Setting kExactMatch{.section = kFindSection, .key = "Exact Match", .intDefault = 1};
constexpr Setting kSearchComment{.section = kFindSection, .key = "Search Comment"};
constexpr Setting kNumFind{.section = kFindSection, .key = "Num Find"};
constexpr std::size_t kHistoryGrowth = 256;

// The history as one moveable block of NUL-ended strings; only its used bytes are ever read.
struct HistoryBlock {
  platform::HGLOBAL block = nullptr;
  std::size_t allocated = 0;
  std::size_t used = 0;
  unsigned count = 0;
  bool loaded = false;

  void Clear() {
    if (block != nullptr) platform::GlobalFree(block);
    *this = HistoryBlock{};
  }
  bool Append(const std::string& text) {
    const std::size_t needed = used + text.size() + 1;
    if (needed > allocated) {
      // Sizes are rounded up to a multiple of 256: with 250 bytes used, a 10-character text needs
      // 261 and the block grows to 512.
      const std::size_t size = (needed + kHistoryGrowth - 1) / kHistoryGrowth * kHistoryGrowth;
      platform::HGLOBAL grown = block == nullptr ? platform::GlobalAlloc(platform::GHND, size)
                                                 : platform::GlobalReAlloc(block, size, platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT);
      // The fields change only after the growth has succeeded, so a failure leaves the earlier
      // entries readable.
      if (grown == nullptr) return false;
      block = grown;
      allocated = size;
    }
    auto* bytes = static_cast<char*>(platform::GlobalLock(block));
    if (bytes == nullptr) return false;
    std::memcpy(bytes + used, text.c_str(), text.size() + 1);
    platform::GlobalUnlock(block);
    used = needed;
    ++count;
    return true;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> entries;
    if (block == nullptr) return entries;
    const auto* bytes = static_cast<const char*>(platform::GlobalLock(block));
    if (bytes == nullptr) return entries;
    std::size_t at = 0;
    while (at < used && entries.size() < count) {
      const void* end = std::memchr(bytes + at, '\0', used - at);
      // An empty text is a lone NUL and comes back as an empty entry.
      const std::size_t length = end != nullptr ? static_cast<const char*>(end) - (bytes + at) : used - at;
      entries.emplace_back(bytes + at, length);
      at += length + 1;
    }
    platform::GlobalUnlock(block);
    return entries;
  }
};

HistoryBlock& History() {
  static HistoryBlock history;
  return history;
}

std::string EntryKey(unsigned index) { return "Find " + std::to_string(index); }

void LoadHistoryOnce() {
  HistoryBlock& history = History();
  if (history.loaded) return;
  // Set before reading, so an empty profile list is not read again on each use.
  history.loaded = true;
  const int count = std::max(0, ReadSetting(kNumFind));
  for (int index = 0; index < count; ++index) {
    const std::string key = EntryKey(static_cast<unsigned>(index));
    const Setting entry{.section = kFindSection, .key = key.c_str(), .type = SettingType::Text};
    if (!history.Append(ReadSettingText(entry))) break;
  }
}

}  // namespace

void CopyFindText(char (&field)[kFindTextSize], std::string_view text) {
  // With a 256-byte field and a three-byte character at offsets 254 to 256, the length starts at
  // 255, where a continuation byte stands, and steps back to 254.
  std::size_t length = std::min(text.size(), kFindTextSize - 1);
  // A UTF-8 sequence cut in the middle is dropped whole.
  if (length < text.size())
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  std::memset(field, 0, kFindTextSize);
  std::memcpy(field, text.data(), length);
}

FindChoices LoadFindChoices() {
  FindChoices choices;
  choices.wholeWord = ReadSetting(kWholeWord) != 0;
  choices.matchCase = ReadSetting(kCaseSensitive) != 0;
  choices.approximate = ReadSetting(kExactMatch) == 0;
  if (ViewerSettingsBlock* settings = PreviewHost().settings) {
    settings->FindWholeWord = choices.wholeWord ? 1 : 0;
    settings->FindMatchCase = choices.matchCase ? 1 : 0;
    settings->FindApproximate = choices.approximate ? 1 : 0;
  }
  return choices;
}

std::vector<std::string> FindHistory() {
  LoadHistoryOnce();
  return History().Entries();
}

std::vector<std::string> StoreFindPage(const std::string& text, const FindChoices& choices,
                                       const std::vector<std::string>& listed, int selected, bool textChanged) {
  LoadHistoryOnce();
  ViewerSettingsBlock* settings = PreviewHost().settings;
  if (settings != nullptr) {
    CopyFindText(settings->FindText, text);
    settings->FindWholeWord = choices.wholeWord ? 1 : 0;
    settings->FindMatchCase = choices.matchCase ? 1 : 0;
    settings->FindApproximate = choices.approximate ? 1 : 0;
  }
  WriteSetting(kWholeWord, choices.wholeWord ? 1 : 0);
  WriteSetting(kCaseSensitive, choices.matchCase ? 1 : 0);
  WriteSetting(kExactMatch, choices.approximate ? 0 : 1);
  WriteSetting(kSearchComment, choices.searchComment ? 1 : 0);
  // The history takes the text as cut for the field, so comparing it with the listed entries
  // matches what an earlier store kept.
  const std::string stored = settings != nullptr ? std::string(settings->FindText) : text;
  HistoryBlock& history = History();
  if (textChanged || !stored.empty()) {
    history.Clear();
    // Clear also resets the loaded mark; without setting it again the next use would append the
    // profile's entries to the new list.
    history.loaded = true;
    if (!stored.empty()) history.Append(stored);
    // With selected 1 and listed a, b, c, a new text d gives d, a, c.
    for (std::size_t index = 0; index < listed.size(); ++index)
      if (static_cast<int>(index) != selected && listed[index] != stored) history.Append(listed[index]);
  }
  const std::vector<std::string> entries = history.Entries();
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const std::string key = EntryKey(static_cast<unsigned>(index));
    WriteSettingText(Setting{.section = kFindSection, .key = key.c_str(), .type = SettingType::Text}, entries[index]);
  }
  // The count bounds the next load, so numbered keys left over from a longer list are ignored.
  WriteSetting(kNumFind, static_cast<int>(entries.size()));
  return entries;
}

void ResetFindHistory() { History().Clear(); }

}  // namespace harrowg9
