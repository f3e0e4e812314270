/*
 * Moves the exclusion and inclusion filters between the stored texts with their mode number and
 * the lists with their two boxes. FillLists splits the texts when the page opens or is reset.
 * Leaving the page goes the other way: the lists are joined into texts, the boxes into the mode,
 * and a page that writes its values stores them. Edits in between touch only lists and boxes.
 */
#include "harrowg9/dialogs/config_compress_filter_page.h"

#include <algorithm>
#include <set>

#include "common/filters.h"
#include "platform/ui/message_box.h"

namespace harrowg9 {

using namespace platform;
using namespace settings;

namespace {

constexpr UINT kNoItemsSelectedId = 65096;
constexpr UINT kEmptyExclusionId = 65347;
constexpr UINT kEmptyInclusionId = 65348;

constexpr const char* kInclusionGroups[] = {
    "*.bmp *.gif *.jp2 *.jpx *.jpk *.j2k *.jpc *.j2c *.jpg *.jpeg *.jpe *.jif *.jfif *.pict *.psd "
    "*.raw *.tif *.tiff *.wmf *.xif *.x3f",
    "*.doc *.txt *.rtf",
    "*.pdf",
    "*.mp3 *.m4p *.wav *.m3u",
    "*.mpeg *.mpg *.mpe *.wma *.wmv *.avi *.mov *.rmvb *.asf *.ogm *.ogg *.rm *.divx",
};

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // A character to keep exists here, so the search from the end finds one too. For " ab " first is
  // 1 and last is 2, which gives length 2.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A ';'-separated list, as older task texts hold it, in the quoted blank-separated form.
std::string QuoteSemicolonList(std::string_view text) {
  std::string quoted;
  while (!text.empty()) {
    // Without another ';' find returns npos, and min makes the last item run to the end of the
    // text.
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::string_view item = Trimmed(text.substr(0, end));
    if (!item.empty())
      quoted.append(quoted.empty() ? "" : " ").append("\"").append(item).append("\"");
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return quoted;
}

// The list items of a text. An item that holds a blank came in quotes and keeps them, so that
// it is written back as one item.
std::vector<std::string> ItemsOf(const std::string& text) {
  // A ';' counts as a separator only in a text without quotes, so one inside a quoted item does
  // not split it.
  const bool semicolonList =
      text.find('"') == std::string::npos && text.find(';') != std::string::npos;
  std::vector<std::string> items;
  FillListCtrlFromItemText(items, semicolonList ? QuoteSemicolonList(text) : text);
  for (std::string& item : items)
    if (item.find(' ') != std::string::npos) item = "\"" + item + "\"";
  return items;
}

// The text of a list: each item trimmed and followed by one blank, without the last blank.
std::string TextOf(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    const std::string_view trimmed = Trimmed(item);
    if (!trimmed.empty()) text.append(trimmed).append(" ");
  }
  return std::string(Trimmed(text));
}

}  // namespace

CConfigCompressFilterPage::CConfigCompressFilterPage(int writeProfile, int builtInDefaults)
    : COptionPage(12, "Backup::File Filters", writeProfile) {
  Bind({{&m_nFilterMode, kFilterMode}, {&m_strExclude, kExclude}, {&m_strInclude, kInclude}});
  LoadBoundValues(builtInDefaults);
  DeriveBoxesFromMode();
  SnapshotValues();
}

void CConfigCompressFilterPage::DeriveBoxesFromMode() {
  // The mode works as two bits, 1 for exclusion and 2 for inclusion, so 3 sets both boxes;
  // OnKillActive puts it together the same way.
  m_bUseExclusion = m_nFilterMode == 1 || m_nFilterMode == 3;
  m_bUseInclusion = m_nFilterMode == 2 || m_nFilterMode == 3;
}

void CConfigCompressFilterPage::FillLists() {
  m_exclusionItems = ItemsOf(m_strExclude);
  m_inclusionItems = ItemsOf(m_strInclude);
}

void CConfigCompressFilterPage::AddExclusionFolder(const std::string& folder) {
  if (folder.empty()) return;
  const bool separated = folder.back() == '\\';
  m_exclusionItems.push_back("\"" + folder + (separated ? "" : "\\") + "*.*\"");
  m_bUseExclusion = 1;
}

void CConfigCompressFilterPage::AddInclusionGroup(int group) {
  // Groups count from 1 and the array from 0. A number outside 1..5 changes neither the list nor
  // the box.
  if (group < 1 || group > static_cast<int>(std::size(kInclusionGroups))) return;
  m_inclusionItems.emplace_back(kInclusionGroups[group - 1]);
  m_bUseInclusion = 1;
}

BOOL CConfigCompressFilterPage::RemoveItems(std::vector<std::string>& list,
                                            const std::vector<std::size_t>& selected) {
  if (selected.empty()) {
    ShowPageMessage(kNoItemsSelectedId, MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  // The set makes order and repeats in the selection harmless, and building a new list keeps the
  // remaining positions valid while items are dropped.
  const std::set<std::size_t> gone(selected.begin(), selected.end());
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!gone.count(i)) kept.push_back(std::move(list[i]));
  list = std::move(kept);
  return TRUE;
}

void CConfigCompressFilterPage::OnInitDialog() {
  DeriveBoxesFromMode();
  SnapshotValues();
  FillLists();
}

BOOL CConfigCompressFilterPage::OnKillActive() {
  // Both checks come before the mode and texts are changed, so a refusal leaves them as they were.
  if (m_bUseExclusion && m_exclusionItems.empty()) {
    ShowPageMessage(kEmptyExclusionId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (m_bUseInclusion && m_inclusionItems.empty()) {
    ShowPageMessage(kEmptyInclusionId, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_nFilterMode = (m_bUseExclusion ? 1 : 0) | (m_bUseInclusion ? 2 : 0);
  m_strExclude = TextOf(m_exclusionItems);
  m_strInclude = TextOf(m_inclusionItems);
  if (m_bWriteProfile) StoreBoundValues();
  return TRUE;
}

void CConfigCompressFilterPage::OnReset() {
  COptionPage::OnReset();
  // Boxes and lists are not bound values, so they have to be worked out again from the mode and
  // the texts.
  DeriveBoxesFromMode();
  FillLists();
}

}  // namespace harrowg9
