// dBASE tables in the headless list box: a table written by python3-dbf listed as
// python3-dbfread reads it, and the header, descriptor and record cases of hand-made tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/lanvik32.h"
#include "platform/base/locale.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

struct FieldSpec {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

// A table of the fields and records (each the deletion flag and the fields' bytes); `count`
// overrides the record count of the header, `end` the descriptor terminator.
std::string Table(const std::vector<FieldSpec>& fields, const std::vector<std::string>& records, int count = -1,
                  char end = 0x0D, unsigned char version = 0x03) {
  int recordLength = 1;
  for (const FieldSpec& field : fields) recordLength += field.width;
  count = count < 0 ? static_cast<int>(records.size()) : count;
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(version);
  bytes[1] = 124;
  bytes[2] = 3;
  bytes[3] = 9;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(count >> (8 * i));
  bytes[10] = static_cast<char>(recordLength);
  bytes[11] = static_cast<char>(recordLength >> 8);
  for (const FieldSpec& field : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, field.name.size(), field.name);
    descriptor[11] = field.type;
    descriptor[16] = static_cast<char>(field.width);
    descriptor[17] = static_cast<char>(field.decimals);
    bytes += descriptor;
  }
  bytes += end;
  for (const std::string& record : records) bytes += record;
  return bytes;
}

class DbfViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    window_ = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    state_ = AttachPreviewState(window_);
    ASSERT_NE(state_, nullptr);
    folder_ = hgtest::MakeTempDir();
  }
  void TearDown() override {
    DropChild();
    FreePreviewState(window_);
    platform::DestroyMessageTarget(window_);
  }
  void DropChild() {
    if (state_->ContentWindow != 0) platform::DestroyListBoxWindow(state_->ContentWindow);
    state_->ContentWindow = 0;
    state_->DisplayKind = kDisplayPainted;
  }

  // DisplayDBF on the bytes: the lines shown, or nothing when refused.
  std::vector<std::string> Display(const std::string& bytes) {
    DropChild();
    const std::string path = folder_ + "/table.dbf";
    hgtest::WriteFile(path, bytes);
    return DisplayPath(path);
  }
  std::vector<std::string> DisplayPath(const std::string& path) {
    if (DisplayDBF(window_, path.c_str()) != 1) return {};
    std::vector<std::string> lines;
    const auto count = platform::SendMessage(state_->ContentWindow, platform::LB_GETCOUNT, 0, 0);
    for (platform::LRESULT i = 0; i < count; ++i) {
      std::string line(static_cast<std::size_t>(platform::SendMessage(state_->ContentWindow, platform::LB_GETTEXTLEN, i, 0)),
                       '\0');
      platform::SendMessage(state_->ContentWindow, platform::LB_GETTEXT, i, reinterpret_cast<platform::LPARAM>(line.data()));
      lines.push_back(line);
    }
    return lines;
  }
  platform::LRESULT Extent() const {
    return platform::SendMessage(state_->ContentWindow, platform::LB_GETHORIZONTALEXTENT, 0, 0);
  }

  platform::HWND window_ = 0;
  PreviewState* state_ = nullptr;
  std::string folder_;
};

TEST_F(DbfViewer, TableWrittenByDbfListsAsDbfreadReadsIt) {
  if (hgtest::RunShell("/usr/bin/python3 -c 'import dbf, dbfread'") != 0) GTEST_SKIP() << "python3-dbf or dbfread missing";
  const std::string path = folder_ + "/people.dbf";
  std::string expected = hgtest::ShellOutput("/usr/bin/python3 " +
                                             hgtest::ShellQuote(hgtest::DataPath("dbf_expected_lines.py")) + " " +
                                             hgtest::ShellQuote(path));
  unsigned long count = 0;
  int length = 0;
  platform::SYSTEMTIME date{};
  ASSERT_EQ(std::sscanf(expected.c_str(), "%lu %d %hu %hu %hu", &count, &length, &date.wYear, &date.wMonth, &date.wDay), 5);
  expected = "Number of data records:\t" + std::to_string(count) + "\nLength of one record:\t" + std::to_string(length) +
             "\nDate of last update:\t" +
             platform::FormatDate(date, platform::DATE_SHORTDATE | platform::LOCALE_NOUSEROVERRIDE) + "\n" +
             expected.substr(expected.find('\n') + 1);

  const std::vector<std::string> lines = DisplayPath(path);
  std::string shown;
  for (const std::string& line : lines) shown += line + "\n";
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(state_->DisplayKind, kDisplayListBox);
  // The widest field (20 characters) + 14, in the stand-in's 8-pixel cells.
  EXPECT_EQ(Extent(), 40 * 8);
}

TEST_F(DbfViewer, HeaderDescriptorAndRecordCases) {
  const std::vector<FieldSpec> three = {{"NAME", 'C', 10}, {"BORN", 'D', 8}, {"OK", 'L', 1}};
  const std::string alice = " Alice     19900517T";
  // Three fields of widths 10, 8 and 1 make a record of 20; names pad to 10 in the field table
  // and show all eleven bytes in the records; a deleted record shows its heading only.
  std::vector<std::string> lines = Display(Table(three, {alice, "*Bob       20010102F", alice}));
  ASSERT_EQ(lines.size(), 3u + 4u + 4u + 1u + 4u);
  EXPECT_EQ(lines[1], "Length of one record:\t20");
  EXPECT_EQ(lines[4], "1\tNAME      \tC\t10\t0");
  EXPECT_EQ(lines[6], "3\tOK        \tL\t1\t0");
  EXPECT_EQ(lines[7], "Data Record 1:");
  EXPECT_EQ(lines[8], "\tNAME        Alice     ");
  EXPECT_EQ(lines[10], "\tOK          T");
  EXPECT_EQ(lines[11], "Data Record 2:");
  EXPECT_EQ(lines[12], "Data Record 3:");
  EXPECT_EQ(Extent(), 40 * 8);

  // No records: the header lines and the field table only.
  EXPECT_EQ(Display(Table(three, {})).size(), 7u);
  // A wide character field sets the extent.
  EXPECT_FALSE(Display(Table({{"TEXT", 'C', 200}}, {" " + std::string(200, 'x')})).empty());
  EXPECT_EQ(Extent(), 214 * 8);
  // More records counted than the file holds: the whole ones present, no extent.
  lines = Display(Table(three, {alice, alice.substr(0, 9)}, 1000));
  ASSERT_EQ(lines.size(), 7u + 4u + 1u - 1u);
  EXPECT_EQ(lines.back(), "\tOK          T");
  EXPECT_EQ(Extent(), 0);
}

TEST_F(DbfViewer, ForeignAndUndescribableTablesAreRefused) {
  const std::vector<FieldSpec> one = {{"A", 'C', 4}};
  for (const std::string& bytes : {Table(one, {}, -1, 0x0D, 0x30), Table(one, {}, -1, 0x0A), std::string(20, '\3'),
                                   Table(one, {}).substr(0, 50)}) {
    EXPECT_TRUE(Display(bytes).empty());
    EXPECT_EQ(state_->ContentWindow, 0u);
  }
  // A field of width 0 never fills the record, and 256 fields are more than can be held: both
  // are refused with the format error.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  std::string zeroWidth = Table({{"A", 'C', 0}, {"B", 'C', 4}}, {});
  zeroWidth[10] = 5;
  std::vector<FieldSpec> many(256, FieldSpec{"F", 'C', 1});
  for (const std::string& bytes : {zeroWidth, Table(many, {})}) {
    prompter->AnswerMessageBox(platform::IDOK, "Invalid format!");
    EXPECT_TRUE(Display(bytes).empty());
    EXPECT_EQ(state_->ContentWindow, 0u);
  }
  EXPECT_EQ(prompter->Asked().size(), 2u);
  // 255 fields are fine.
  EXPECT_EQ(Display(Table(std::vector<FieldSpec>(255, FieldSpec{"F", 'C', 1}), {})).size(), 4u + 255u);
}

}  // namespace
}  // namespace lanvik32
