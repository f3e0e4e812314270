#pragma once
// "Backup::File Filters": the exclusion and inclusion pattern lists. The page checks and stores
// its values each time it is left, not on OK.
#include <string>
#include <vector>

#include "harrowg9/dialogs/option_page.h"

namespace harrowg9 {

class CConfigCompressFilterPage : public COptionPage {
 public:
  CConfigCompressFilterPage(int writeProfile, int builtInDefaults);

  // Items separated by one blank; an item holding blanks stands in double quotes.
  std::string m_strExclude;
  std::string m_strInclude;
  int m_bUseExclusion = 0;
  int m_bUseInclusion = 0;
  int m_nFilterMode;  // 0 none, 1 exclusion, 2 inclusion, 3 both

  // What the two lists of the page hold, one pattern per item.
  std::vector<std::string> m_exclusionItems;
  std::vector<std::string> m_inclusionItems;

  // Refills both lists from the two texts.
  void FillLists();
  // The exclusion item for a folder: the folder joined with "*.*", in double quotes; nothing
  // for an empty folder. Turns the exclusion filter on.
  void AddExclusionFolder(const std::string& folder);
  // The inclusion menu's groups 1..5 (pictures, documents, PDF, music, video) as one item each.
  // Turns the inclusion filter on.
  void AddInclusionGroup(int group);
  // Removes the items at the given positions of a list; FALSE, with its message, when none is
  // given.
  static platform::BOOL RemoveItems(std::vector<std::string>& list,
                                    const std::vector<std::size_t>& selected);

  void OnInitDialog() override;
  platform::BOOL OnOK() override { return platform::TRUE; }
  void OnReset() override;
  platform::BOOL OnKillActive() override;

 private:
  void DeriveBoxesFromMode();
};

}  // namespace harrowg9
