// Sorting children: by text without regard to case, by the caller's compare functions, one level or
// all of them.
#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "tree_list_fixture.h"

namespace harrowg9 {
namespace {

// Params reads the numbers stored with the children in sibling order, so a test can compare one
// whole level with a plain list.
class TreeListSort : public TreeListTest {
 protected:
  std::vector<LPARAM> Params(HTREEITEM parentItem) {
    std::vector<LPARAM> values;
    for (HTREEITEM child : Children(parentItem)) values.push_back(Param(child));
    return values;
  }
};

// Only A to Z are folded, which is enough for the texts made here. Folding down rather than up
// matters for the underscore: it sorts before 'a' but after 'Z', so the control has to place it as
// a lower-case compare does.
std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

TEST_F(TreeListSort, TextSortOrdersLikeACaseInsensitiveSortAndKeepsTheRowsInStep) {
  // The fixed seed gives the same 500 texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<std::string> folded;
  for (int i = 0; i < 500; ++i) {
    std::string text;
    for (int length = 1 + static_cast<int>(random() % 6); length > 0; --length)
      text += "aBcDeF_z0"[random() % 9];
    Insert(text.c_str());
    folded.push_back(Folded(text));
  }
  ASSERT_TRUE(Send(TVM_SORTCHILDREN, 0, static_cast<LPARAM>(TVI_ROOT)));
  std::sort(folded.begin(), folded.end());
  std::vector<std::string> sorted;
  for (const std::string& text : Texts(Children(TVI_ROOT))) sorted.push_back(Folded(text));
  // Both sides are folded before the compare. Each letter of the alphabet above occurs in one case
  // only, so texts that fold alike are identical and their order among themselves cannot show.
  EXPECT_EQ(sorted, folded);
  ExpectRowsMatchTree();
}

TEST_F(TreeListSort, CallbackTextsAreAskedOnceAndSortedByTheAnswer) {
  std::map<HTREEITEM, std::string> answers;
  for (const char* text : {"pear", "Apple", "fig"}) answers[Insert(LPSTR_TEXTCALLBACK)] = text;
  // The answers are looked up by item handle, so they stay right while the sort moves the items
  // about.
  parent.react = [&](NMHDR* record) -> LRESULT {
    if (record->code != TVN_GETDISPINFO) return 0;
    TVITEM& item = reinterpret_cast<NMTVDISPINFO*>(record)->item;
    // The text is written into the buffer that came with the record and must fit there; the
    // longest answer is five characters and a terminator.
    std::strcpy(item.pszText, answers[item.hItem].c_str());
    return 0;
  };
  ASSERT_TRUE(Send(TVM_SORTCHILDREN, 0, static_cast<LPARAM>(TVI_ROOT)));
  std::vector<std::string> order;
  for (HTREEITEM child : Children(TVI_ROOT)) order.push_back(answers[child]);
  EXPECT_EQ(order, (std::vector<std::string>{"Apple", "fig", "pear"}));
  // Ordering three items takes at least two compares, which look at four texts. Exactly three
  // requests therefore show that an answer is kept for the length of the sort.
  const std::vector<Notice> asked = parent.Of(TVN_GETDISPINFO);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].itemNew.mask, static_cast<UINT>(TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_HANDLE));
  EXPECT_EQ(asked[0].itemNew.cchTextMax, 259);
  EXPECT_EQ(asked[0].itemNew.stateMask, ~0u);
}

// A negative result puts the first item ahead, so the larger number comes first. The check on 77
// proves that the caller's value reaches each compare.
int DescendingParams(LPARAM one, LPARAM other, LPARAM sortParam) {
  EXPECT_EQ(sortParam, 77);
  return one > other ? -1 : one < other ? 1 : 0;
}

// The compare function is a plain function pointer and cannot capture anything, so the expected
// items are handed to it here. The list must be filled before the sort is sent.
std::vector<HTREEITEM> exItems;
int AscendingByIndexCheckingItems(HWND control, HTREEITEM one, HTREEITEM other, LPARAM oneParam, LPARAM otherParam,
                                  LPARAM sortParam) {
  EXPECT_EQ(control, kWindow);
  EXPECT_NE(std::find(exItems.begin(), exItems.end(), one), exItems.end());
  EXPECT_EQ(sortParam, 5);
  return oneParam < otherParam ? -1 : oneParam > otherParam ? 1 : 0;
}

TEST_F(TreeListSort, CallbackSortsFollowTheCompareFunctionOnOneLevelOrAll) {
  const HTREEITEM top = InsertWithParam("top", 0);
  std::vector<HTREEITEM> folders;
  for (LPARAM value : {3, 1, 2}) {
    const HTREEITEM folder = InsertWithParam("folder", value, top);
    for (LPARAM inner : {20, 10, 30}) InsertWithParam("file", inner, folder);
    folders.push_back(folder);
  }
  InsertWithParam("sibling of top", 9);

  TVSORTCB sort{top, &DescendingParams, 77};
  ASSERT_TRUE(Send(TVM_SORTCHILDRENCB, FALSE, reinterpret_cast<LPARAM>(&sort)));
  EXPECT_EQ(Params(top), (std::vector<LPARAM>{3, 2, 1}));
  // With FALSE only the children of top move; the files keep the order in which they were
  // inserted.
  EXPECT_EQ(Params(folders[0]), (std::vector<LPARAM>{20, 10, 30}));

  // TRUE carries the same compare function down a level, turning 20, 10, 30 into 30, 20, 10 in
  // each folder.
  ASSERT_TRUE(Send(TVM_SORTCHILDRENCB, TRUE, reinterpret_cast<LPARAM>(&sort)));
  for (HTREEITEM folder : folders) EXPECT_EQ(Params(folder), (std::vector<LPARAM>{30, 20, 10}));

  exItems = Children(top);
  // The field is typed for a compare function with three parameters, but this one takes six. Such
  // a pointer may only be called after a cast back to its real type, so this function belongs with
  // TLM_SORTCHILDRENEX and not with TVM_SORTCHILDRENCB.
  TVSORTCB sortEx{top, reinterpret_cast<PFNTVCOMPARE>(reinterpret_cast<void (*)()>(&AscendingByIndexCheckingItems)), 5};
  ASSERT_TRUE(Send(TLM_SORTCHILDRENEX, FALSE, reinterpret_cast<LPARAM>(&sortEx)));
  EXPECT_EQ(Params(top), (std::vector<LPARAM>{1, 2, 3}));
  ExpectRowsMatchTree();
}

TEST_F(TreeListSort, AnOnlyChildPassesTheSortToItsChildren) {
  const HTREEITEM top = Insert("top");
  const HTREEITEM only = Insert("only", top);
  for (const char* text : {"c", "a", "b"}) Insert(text, only);
  // The sort is asked of top, whose single child leaves nothing to order there, yet the level
  // below it ends up sorted although the flag is FALSE.
  ASSERT_TRUE(Send(TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(top)));
  EXPECT_EQ(Texts(Children(only)), (std::vector<std::string>{"a", "b", "c"}));
  // An item without children still counts as sorted, while a value that is no item's handle is
  // refused.
  EXPECT_TRUE(Send(TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(Children(only)[0])));
  EXPECT_FALSE(Send(TVM_SORTCHILDREN, FALSE, 9999));
}

}  // namespace
}  // namespace harrowg9
