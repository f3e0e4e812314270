// The preview's file-type table: the defaults from the program's texts, the table file beside
// the program, the "AddOns" modules and the order the patterns are matched in.
#include "harrowg9/preview/preview_file_types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/preview_classifier.h"
#include "common/preview_host.h"
#include "harrowg9/core/tests/process_state_fixture.h"
#include "hgtest/test_root.h"
#include "platform/registry/app_profile.h"
#include "records/add_on_viewer_entry.h"

namespace harrowg9 {
namespace {

// One decoded entry of the pattern table; the defaulted equality lets a test compare a whole
// table, order included, in one expectation.
struct Pattern {
  std::string text;
  unsigned code;
  bool operator==(const Pattern&) const = default;
};

// Decodes the block behind PreviewHost().fileTypes: a 16-bit count, then that many PreviewPattern
// entries packed from byte 2 on. A block that can't be locked gives an empty table.
std::vector<Pattern> PatternTable() {
  std::vector<Pattern> table;
  const platform::HGLOBAL block = PreviewHost().fileTypes;
  const auto* bytes = static_cast<const unsigned char*>(platform::GlobalLock(block));
  if (bytes == nullptr) return table;
  // The count is stored low byte first, so the bytes 0x64 0x00 mean 100 entries.
  const std::size_t count = bytes[0] | (bytes[1] << 8);
  for (std::size_t i = 0; i < count; ++i) {
    PreviewPattern entry;
    // Entries start two bytes into the block and may be misaligned for their type, so each is
    // copied out instead of being read through a cast pointer.
    std::memcpy(&entry, bytes + 2 + i * sizeof entry, sizeof entry);
    table.push_back({entry.pattern, entry.typeCode});
  }
  platform::GlobalUnlock(block);
  return table;
}

std::vector<std::string> PatternTexts() {
  std::vector<std::string> texts;
  for (const Pattern& pattern : PatternTable()) texts.push_back(pattern.text);
  return texts;
}

// Gives each test a settings block of its own and an empty "AddOns" section, and reaches the
// loader's results through PreviewHost() and that block.
class PreviewFileTypesTest : public ProcessStateTest {
 protected:
  void SetUp() override {
    ProcessStateTest::SetUp();
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    // Null for both key and value drops the whole section, as the Windows call does, so add-ons
    // stored by one test don't appear in the next.
    platform::WriteProfileString("AddOns", nullptr, nullptr);
    settings_ = AllocateViewerSettingsBlock();
    ASSERT_NE(settings_.block, nullptr);
    // The host must point at the new block before a test classifies a file, because CodeOf reads
    // its answer from there.
    PreviewHost().settings = settings_.block;
    InitPreviewState();
  }
  void TearDown() override {
    // The preview state is reset while the settings block still exists; the host's pointer is
    // cleared next, and the block is freed last, so the host isn't left pointing at freed memory.
    InitPreviewState();
    PreviewHost().settings = nullptr;
    platform::GlobalFree(settings_.handle);
    ProcessStateTest::TearDown();
  }

  // The type code a file of that name classifies as.
  unsigned CodeOf(const std::string& name) {
    // The contents are the same for each name, so a difference in the code can only come from the
    // name. The classifier leaves its answer in the settings block, which is why the code is read
    // after the call.
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, "some text\n");
    EXPECT_EQ(ClassifyPreviewFile(path), 1) << name;
    return PreviewHost().settings->CurrentTypeCode;
  }

  std::string TablePath() const { return folder_ + "/Harrowgleam50.fbn"; }

  // Each quoted record reads group|description|patterns|code, with groups counted from 0. A failed
  // ASSERT leaves only this helper, so the calling test carries on.
  void MakeTable(const std::string& records) {
    ASSERT_EQ(hgtest::RunShell("python3 '" HG_TOOLS_DIR "/make_preview_table.py' " + hgtest::ShellQuote(TablePath()) +
                               " " + records),
              0);
  }

  // Copies the add-on entries out while the block is locked, so the list stays valid after the
  // unlock. A table that can't be locked counts as no add-ons.
  std::vector<AddOnViewerEntry> AddOns() const {
    const auto* entries = static_cast<const AddOnViewerEntry*>(platform::GlobalLock(settings_.block->AddOnFilterTable));
    if (entries == nullptr) return {};
    std::vector<AddOnViewerEntry> list(entries, entries + settings_.block->AddOnFilterCount);
    platform::GlobalUnlock(settings_.block->AddOnFilterTable);
    return list;
  }

  ViewerSettingsAllocation settings_;
};

TEST_F(PreviewFileTypesTest, DefaultsGiveTheHundredPatternsInSortedOrderAndTheirCodes) {
  EXPECT_EQ(LoadPreviewFileTypes(), 100);
  // The table holds its patterns in upper case, while the group records keep the case they were
  // written in, as "*.xls;*.xlk;*.xlw" further down shows.
  const std::vector<std::string> expected = {
      "*.ANI", "*.ARJ", "*.ASF", "*.ASX", "*.AVI", "*.B64", "*.BAT", "*.BHX", "*.BMP", "*.CAB", "*.CFG",
      "*.CGM", "*.CLP", "*.CMX", "*.COM", "*.CUR", "*.DBF", "*.DIB", "*.DLL", "*.DOC", "*.DRV", "*.DWF",
      "*.DWG", "*.DXF", "*.EMF", "*.EML", "*.EXE", "*.FLC", "*.FLI", "*.FON", "*.FPX", "*.GIF", "*.GZ",
      "*.HLP", "*.HQX", "*.HTM", "*.HTML", "*.ICO", "*.INF", "*.INI", "*.JAR", "*.JPE", "*.JPEG", "*.JPG",
      "*.LNK", "*.LZH", "*.MID", "*.MIM", "*.MME", "*.MOV", "*.MP3", "*.MPE", "*.MPEG", "*.MPG", "*.MSG",
      "*.PCD", "*.PCX", "*.PDF", "*.PIC", "*.PNG", "*.POT", "*.PPS", "*.PPT", "*.RLE", "*.RMI", "*.RTF",
      "*.SAM", "*.SHTML", "*.SYS", "*.TAR", "*.TAZ", "*.TGA", "*.TGZ", "*.TIF", "*.TIFF", "*.TTF", "*.TXT",
      "*.UU", "*.UUE", "*.VIV", "*.WAV", "*.WB1", "*.WB2", "*.WK1", "*.WK3", "*.WK4", "*.WKS", "*.WMF",
      "*.WP", "*.WPD", "*.WPG", "*.WPS", "*.WR1", "*.WRI", "*.WRK", "*.XLK", "*.XLS", "*.XLW", "*.Z",
      "*.ZIP"};
  EXPECT_EQ(PatternTexts(), expected);

  // The names cover a mix of upper and lower case, a name without an extension, which gets 0, and
  // "a.b.tiff", where the last extension decides.
  const struct {
    const char* name;
    unsigned code;
  } cases[] = {{"picture.gif", 201}, {"book.XLS", 501},   {"clip.mpg", 500},     {"art.wpg", 501},
               {"slides.pps", 501},  {"talk.asf", 500},   {"notes.txt", 300},    {"README", 0},
               {"icon.ico", 1},      {"sheet.wk4", 400},  {"quattro.wb2", 402},  {"page.shtml", 307},
               {"a.b.tiff", 207},    {"film.mov", 501},   {"old.wpd", 501},      {"scan.fpx", 501}};
  for (const auto& c : cases) EXPECT_EQ(CodeOf(c.name), c.code) << c.name;

  // The groups keep the texts' descriptions in their fixed order.
  const PreviewTypeGroups& groups = PreviewTypeGroupHandles();
  // These add up to 51 records for 100 patterns, because one record can carry several patterns;
  // Excel alone brings three.
  const std::size_t counts[] = {13, 9, 7, 10, 8, 4};
  for (std::size_t g = 0; g < kPreviewTypeGroupCount; ++g) EXPECT_EQ(PreviewTypeGroupCount(groups[g]), counts[g]) << g;
  const auto excel = PreviewTypeGroupRecord(groups[5], 1);
  ASSERT_TRUE(excel.has_value());
  EXPECT_EQ(RecordDescription(*excel), "Excel");
  EXPECT_EQ(RecordPatterns(*excel), "*.xls;*.xlk;*.xlw");
  EXPECT_EQ(excel->TypeCode, 501);
}

TEST_F(PreviewFileTypesTest, QuestionMarksSortAsYWildExtensionsAsZAndMatchAllLast) {
  // Five records give six patterns, since "Any" holds two. They are listed out of order on
  // purpose, so the expected order can only come from sorting.
  MakeTable("'0|All|*.*|9' '0|Mark|R.?|8' '0|Any|R.X;*.*|7' '1|Wild|R.*|6' '2|Plain|R.A|5'");
  EXPECT_EQ(LoadPreviewFileTypes(), 6);
  // The two "*.*" keep the order the groups gave them.
  EXPECT_EQ(PatternTable(), (std::vector<Pattern>{{"R.A", 5}, {"R.X", 7}, {"R.?", 8}, {"R.*", 6}, {"*.*", 9},
                                                  {"*.*", 7}}));
  // "R.?" and "R.*" both fit R.Q, and the earlier entry wins with 8. R.X also fits "R.?", but its
  // exact pattern sorts first and gives 7.
  EXPECT_EQ(CodeOf("R.Q"), 8u);
  EXPECT_EQ(CodeOf("R.X"), 7u);
}

TEST_F(PreviewFileTypesTest, ATableFileIsReadBackAsWrittenAndKeepsAddOnsOutOfTheTable) {
  platform::WriteProfileString("AddOns", "0", "Sketch,/opt/sketch.so,*.skt,55");
  MakeTable("'3|Bitmap|*.bmp;*.dib;*.rle|200' '3|Ignored|*.zzz|0' '5|Sheet|*.wk1|400'");
  // Three bitmap patterns and one sheet pattern make 4. The record with code 0 adds nothing to the
  // table, though it stays readable in group 3.
  EXPECT_EQ(LoadPreviewFileTypes(), 4);
  EXPECT_EQ(PatternTable(), (std::vector<Pattern>{{"*.BMP", 200}, {"*.DIB", 200}, {"*.RLE", 200}, {"*.WK1", 400}}));
  const PreviewTypeGroups& groups = PreviewTypeGroupHandles();
  EXPECT_EQ(groups[0], nullptr);
  ASSERT_EQ(PreviewTypeGroupCount(groups[3]), 2u);
  const auto ignored = PreviewTypeGroupRecord(groups[3], 1);
  ASSERT_TRUE(ignored.has_value());
  EXPECT_EQ(RecordDescription(*ignored), "Ignored");
  EXPECT_EQ(RecordPatterns(*ignored), "*.zzz");
  // The add-on array is still built, for the viewer library.
  ASSERT_EQ(AddOns().size(), 1u);
  // With a table file present the add-on's pattern isn't merged, so its extension stays unknown
  // even though its entry exists.
  EXPECT_EQ(CodeOf("drawing.skt"), 0u);
}

TEST_F(PreviewFileTypesTest, ADamagedTableFileGivesTheDefaults) {
  MakeTable("'0|One|*.one|1' '1|Two|*.two|300' '2|Three|*.thr|20' '3|Four|*.fou|200'");
  const std::string whole = hgtest::ReadFile(TablePath());
  // Takes the bytes by value and returns a changed copy, so the intact file stays usable for the
  // next case. The count is written low byte first, as the table stores it.
  auto countAt = [](std::string bytes, std::size_t at, unsigned count) {
    bytes[at] = static_cast<char>(count & 0xFF);
    bytes[at + 1] = static_cast<char>(count >> 8);
    return bytes;
  };
  // Two prefix bytes, then three groups of a 2-byte count and one 322-byte record: 2 + 3 * 324 =
  // 974. The cut falls exactly between two groups, where no single record looks damaged.
  const std::size_t group2End = 2 + 3 * (2 + 322);
  // In the 16-bit case 204 records of 322 bytes need 65688 bytes, just over 65535, while 203 would
  // still fit. The file really holds that many bytes, so the case isn't merely a short file.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"cut after group 2", whole.substr(0, group2End)},
      {"cut inside a record", whole.substr(0, 100)},
      {"count beyond the end", countAt(whole, 2, 3)},
      {"count over the 16-bit size", countAt(std::string(2 + 6 * 2, '\0') + std::string(204 * 322, 'x'), 2, 204)},
      {"bytes left over", whole + "more"},
      {"only the prefix", "HG"},
      {"empty", ""},
      {"garbage", hgtest::RandomBytes(5000, 7)},
  };
  for (const auto& [what, bytes] : damaged) {
    hgtest::WriteFile(TablePath(), bytes);
    EXPECT_EQ(LoadPreviewFileTypes(), 100) << what;
    // The first group is intact in several of these files. Code 0 for its pattern shows that a
    // failed load keeps nothing of what it had read.
    EXPECT_EQ(CodeOf("x.one"), 0u) << what;
  }
  // Six empty groups are a whole table: nothing is shown as a type of its own.
  hgtest::WriteFile(TablePath(), std::string(2 + 6 * 2, '\0'));
  EXPECT_EQ(LoadPreviewFileTypes(), 0);
  // "*.GIF" is among the defaults, so 0 here proves that an empty but complete table is accepted
  // and not replaced by them.
  EXPECT_EQ(CodeOf("x.gif"), 0u);
}

TEST_F(PreviewFileTypesTest, RecordTextsStayInsideTheirFields) {
  // Description and patterns fill their fields without a NUL: the patterns end at the field.
  std::string bytes(2, 'H');
  // The length is given because the literal contains a NUL, which would otherwise end the string
  // after one byte. The two bytes are a count of 1 for group 0.
  bytes += std::string("\x01\x00", 2);
  std::string record(60, 'D');
  std::string patterns = "*.ABC;";
  // Pads the patterns to the full 260 bytes of their field. With 60 bytes of description and 2 of
  // code the record comes to 322.
  patterns += std::string(260 - patterns.size(), 'Q');
  // 0x2C 0x01 is 0x012C, or 300, low byte first.
  record += patterns + std::string("\x2C\x01", 2);
  // Five zero counts for the remaining groups; without them the table would be incomplete and the
  // defaults would load.
  bytes += record + std::string(10, '\0');
  hgtest::WriteFile(TablePath(), bytes);
  EXPECT_EQ(LoadPreviewFileTypes(), 2);
  const std::vector<Pattern> table = PatternTable();
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], (Pattern{"*.ABC", 300}));
  // 260 bytes less the six of "*.ABC;" leave 254. A longer text would mean that the reader ran on
  // into the type code.
  EXPECT_EQ(table[1].text, std::string(254, 'Q'));
  const auto read = PreviewTypeGroupRecord(PreviewTypeGroupHandles()[0], 0);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(RecordDescription(*read), std::string(60, 'D'));
}

TEST_F(PreviewFileTypesTest, AddOnsJoinTheirGroupsByCode) {
  platform::WriteProfileString("AddOns", "0", "Sketch,/opt/sketch.so,*.skt;*.sk2,55");
  platform::WriteProfileString("AddOns", "1", "Player,/opt/player.so,*.ply,520");
  platform::WriteProfileString("AddOns", "2", "Pictures,/opt/pic.so,*.pq,260");
  // The three add-ons name four patterns, but only three join the 100 defaults: "*.ply", with code
  // 520, stays out of the table.
  EXPECT_EQ(LoadPreviewFileTypes(), 103);

  const std::vector<AddOnViewerEntry> addOns = AddOns();
  ASSERT_EQ(addOns.size(), 3u);
  EXPECT_STREQ(addOns[0].Name, "Sketch");
  EXPECT_STREQ(addOns[0].ModulePath, "/opt/sketch.so");
  EXPECT_STREQ(addOns[0].Patterns, "*.skt;*.sk2");
  EXPECT_EQ(addOns[0].TypeCode, 55);
  // The class follows from the hundred the code lies in: 55 gives 2, 520 gives 500 and 260 gives
  // 3.
  EXPECT_EQ(addOns[0].ViewerClass, 2);
  EXPECT_EQ(addOns[1].ViewerClass, 500);
  EXPECT_EQ(addOns[2].ViewerClass, 3);

  // The sketch types follow the seven drawing types of group 2.
  const platform::HGLOBAL drawings = PreviewTypeGroupHandles()[2];
  // Seven default records and one add-on make eight, so the new record is the last, at index 7.
  ASSERT_EQ(PreviewTypeGroupCount(drawings), 8u);
  const auto sketch = PreviewTypeGroupRecord(drawings, 7);
  ASSERT_TRUE(sketch.has_value());
  EXPECT_EQ(RecordDescription(*sketch), "Sketch");
  EXPECT_EQ(sketch->TypeCode, 55);
  EXPECT_EQ(CodeOf("plan.SKT"), 55u);
  EXPECT_EQ(CodeOf("plan.sk2"), 55u);
  // The player has an entry in the add-on array, but its code 520 puts no pattern in the table, so
  // the file stays unclassified.
  EXPECT_EQ(CodeOf("tune.ply"), 0u);
  EXPECT_EQ(CodeOf("photo.pq"), 260u);

  // The array is built once: a second load keeps it.
  const platform::HGLOBAL table = settings_.block->AddOnFilterTable;
  LoadPreviewFileTypes();
  EXPECT_EQ(settings_.block->AddOnFilterTable, table);
}

TEST_F(PreviewFileTypesTest, AddOnValuesThatAreNoWholeEntryAreLoggedAndLeftOut) {
  // Three ways to fail: a fifth field, a code that isn't a number and a missing code. None of them
  // stops the reading, as the good value 3 after them is still taken.
  platform::WriteProfileString("AddOns", "0", "Sketch,/opt/sketch.so,*.skt,55,extra");
  platform::WriteProfileString("AddOns", "1", "Sketch,/opt/sketch.so,*.skt,fifty");
  platform::WriteProfileString("AddOns", "2", "Sketch,/opt/sketch.so,*.skt");
  platform::WriteProfileString("AddOns", "3", "Good,/opt/good.so,*.gd,70");
  // Key 4 doesn't exist, and the entries are read in sequence up to the first missing key, so this
  // one isn't reached.
  platform::WriteProfileString("AddOns", "5", "After the gap,/opt/x.so,*.x,71");
  EXPECT_EQ(LoadPreviewFileTypes(), 101);
  const std::vector<AddOnViewerEntry> addOns = AddOns();
  ASSERT_EQ(addOns.size(), 1u);
  EXPECT_STREQ(addOns[0].Name, "Good");
  const std::string log = LogText();
  // The log has to name the key of each rejected value, so that a user can find the entry in the
  // profile.
  for (const char* key : {"value 0", "value 1", "value 2"}) EXPECT_NE(log.find(key), std::string::npos) << key;
  EXPECT_EQ(log.find("value 3"), std::string::npos);
}

TEST_F(PreviewFileTypesTest, TheTableFileLiesInTheProgramFolder) {
  std::string path;
  ASSERT_EQ(GetPreviewTableFilePath(path), 1);
  EXPECT_EQ(path, ProgramFolder + "\\Harrowgleam50.fbn");
  ProgramFolder.clear();
  // With no program folder there is no path to give, and the load then falls back to the defaults
  // as it does for a damaged file.
  EXPECT_EQ(GetPreviewTableFilePath(path), 0);
  EXPECT_EQ(LoadPreviewFileTypes(), 100);
}

// The cases sit on both sides of each boundary: 199 gives 4 and 200 gives 3. Code 0 has a class of
// its own, apart from 1 to 99, and from 500 on the class is the hundred itself, so 599 gives 500.
TEST(AddOnViewerClass, FollowsTheCodeRanges) {
  const struct {
    unsigned code;
    unsigned viewerClass;
  } cases[] = {{0, 0},     {1, 2},     {99, 2},    {100, 4},   {199, 4},   {200, 3},   {299, 3},   {300, 1},
               {399, 1},   {400, 5},   {499, 5},   {500, 500}, {599, 500}, {600, 600}, {699, 600}, {700, 700}};
  for (const auto& c : cases) EXPECT_EQ(AddOnViewerClass(c.code), c.viewerClass) << c.code;
}

}  // namespace
}  // namespace harrowg9
