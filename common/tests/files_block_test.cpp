/*
 * Checks the readers of a files block, which holds key and value pairs in one of two forms: a
 * zero-separated list of "key|value" entries, or ini text under a "[Files]" header.
 * ParseFilesBlock is tested on plain strings, the other readers on global memory blocks with an
 * explicit length. Both forms must give the same results throughout.
 */
#include "common/files_block.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace std::string_literals;

// Owns a movable memory block holding exactly the given bytes, with no zero added, so the readers
// have to go by the length. The pointer from GlobalLock is used only until the unlock; afterwards
// the tests pass on just the handle.
class Block {
 public:
  explicit Block(const std::string& bytes) : length_(static_cast<platform::DWORD>(bytes.size())) {
    handle_ = platform::GlobalAlloc(platform::GMEM_MOVEABLE, bytes.size());
    std::memcpy(platform::GlobalLock(handle_), bytes.data(), bytes.size());
    platform::GlobalUnlock(handle_);
  }
  ~Block() { platform::GlobalFree(handle_); }
  platform::HGLOBAL handle() const { return handle_; }
  platform::DWORD length() const { return length_; }

 private:
  platform::HGLOBAL handle_;
  platform::DWORD length_;
};

TEST(FilesBlock, BothFormsGiveTheSameEntries) {
  const FilesBlockEntries xy = {{"x", "1"}, {"y", "2"}};
  const struct {
    const char* name;
    std::string bytes;
    FilesBlockEntries entries;
  } cases[] = {
      {"list", "x|1\0y|2\0\0"s, xy},
      {"list without its end", "x|1\0y|2"s, xy},
      {"list stops at the empty entry", "x|1\0y|2\0\0z|3\0\0"s, xy},
      {"list skips entries without '|'", "x|1\0junk\0y|2\0\0"s, xy},
      {"list splits at the first '|'", "a|b|c\0\0"s, {{"a", "b|c"}}},
      {"ini text", "[Files]\r\nx=1\r\ny=2\r\n", xy},
      {"ini text without the last line end", "[Files]\r\nx=1\r\ny=2", xy},
      {"ini text skips lines without '='", "[Files]\r\nx=1\r\n\r\nnoise\r\ny=2\r\n", xy},
      {"ini text splits at the first '='", "[Files]\r\na=b=c\r\n", {{"a", "b=c"}}},
      {"ini header alone", "[Files]\r\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFilesBlock(c.bytes), c.entries) << c.name;
}

TEST(FilesBlock, ReadersOnMemoryBlocks) {
  for (const std::string& bytes : {"x|1\0Y|2\0\0"s, "[Files]\r\nx=1\r\nY=2\r\n"s}) {
    const Block block(bytes);
    // The entry already there shows that keys are appended to the caller's list, not put in its
    // place.
    std::vector<std::string> keys = {"before"};
    EXPECT_EQ(ListFilesBlockKeys(block.handle(), block.length(), keys), 1);
    EXPECT_EQ(keys, (std::vector<std::string>{"before", "x", "Y"}));
    EXPECT_EQ(JoinFilesBlockKeys(block.handle(), block.length()), "\"x\" \"Y\" ");
    // The search ignores case, though the keys keep theirs in the lists and maps. A key that isn't
    // found gives the same empty text as a key with an empty value.
    EXPECT_EQ(FindFilesBlockValue(block.handle(), block.length(), "y"), "2");
    EXPECT_EQ(FindFilesBlockValue(block.handle(), block.length(), "z"), "");
    const auto byKey = LoadFilesBlockMap(block.handle(), block.length(), false);
    ASSERT_TRUE(byKey);
    EXPECT_EQ(*byKey, (std::map<std::string, std::string>{{"x", "1"}, {"Y", "2"}}));
    // With true the map is turned round, and each value leads to its key.
    const auto byValue = LoadFilesBlockMap(block.handle(), block.length(), true);
    EXPECT_EQ(*byValue, (std::map<std::string, std::string>{{"1", "x"}, {"2", "Y"}}));
  }
}

// The two ways of looking up a repeated key differ: filling the map overwrites "1" with "2", while
// the search stops at the first match and returns "1".
TEST(FilesBlock, ALaterEqualKeyReplacesTheEarlierInTheMap) {
  const Block block("k|1\0k|2\0\0"s);
  EXPECT_EQ(LoadFilesBlockMap(block.handle(), block.length(), false)->at("k"), "2");
  EXPECT_EQ(FindFilesBlockValue(block.handle(), block.length(), "K"), "1");
}

TEST(FilesBlock, ZeroLengthReadsNothing) {
  // The memory does hold an entry, so only the length of 0 can make the readers return nothing.
  // LoadFilesBlockMap then gives null rather than an empty map, which callers must check before
  // using it.
  const Block block("x|1\0\0"s);
  std::vector<std::string> keys;
  EXPECT_EQ(ListFilesBlockKeys(block.handle(), 0, keys), 0);
  EXPECT_EQ(LoadFilesBlockMap(block.handle(), 0, false), nullptr);
  EXPECT_EQ(JoinFilesBlockKeys(block.handle(), 0), "");
}

}  // namespace
