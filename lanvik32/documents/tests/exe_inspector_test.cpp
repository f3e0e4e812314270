// The executable inspector on the headless list box: PE32 and PE32+ programs and libraries
// listed against python3-pefile and objdump, an NE library against wrestool, DOS programs, and
// damaged or foreign files, which never read outside the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/exe_info.h"
#include "lanvik32/documents/exe_listing.h"
#include "lanvik32/documents/list_box_preview.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/lanvik32.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"

namespace lanvik32 {
namespace {

// Tests the inspector two ways. The fixture's Display puts a path into the preview state, calls
// DisplayExe and reads the rows back from the list box, while ListBytes parses a byte string and
// lists it with no window. Both return plain lines, which the tests search in order with
// FirstMissing or check by count and position. Display first releases the list box and header
// memory left by the call before, so one test can show several files. An empty result means that
// the file was refused.
std::string Damaged() { return LoadViewerString(516); }

std::vector<std::string> ListBoxLines(platform::HWND listBox) {
  std::vector<std::string> lines;
  const auto count = platform::SendMessage(listBox, platform::LB_GETCOUNT, 0, 0);
  for (platform::LRESULT i = 0; i < count; ++i) {
    std::string line(static_cast<std::size_t>(platform::SendMessage(listBox, platform::LB_GETTEXTLEN, i, 0)), '\0');
    // LB_GETTEXTLEN leaves out the terminator, while LB_GETTEXT writes it; it lands on the
    // string's own closing null, so the buffer needs no extra byte.
    platform::SendMessage(listBox, platform::LB_GETTEXT, i, reinterpret_cast<platform::LPARAM>(line.data()));
    lines.push_back(line);
  }
  return lines;
}

// The expected lines, in order, among the listing's (indenting ignored); the first missing one.
std::string FirstMissing(const std::vector<std::string>& listing, const std::vector<std::string>& expected) {
  auto at = listing.begin();
  for (const std::string& line : expected) {
    // A row matches when it ends with the expected text and holds only spaces before it. "KERNEL"
    // is found in "   KERNEL" (first non-space at 3, 9 - 6 = 3) but not in "1  KERNEL".
    at = std::find_if(at, listing.end(), [&](const std::string& shown) {
      return shown.size() >= line.size() && shown.compare(shown.size() - line.size(), line.size(), line) == 0 &&
             shown.find_first_not_of(' ') >= shown.size() - line.size();
    });
    if (at == listing.end()) return line;
    // Steps past the match, so two equal expected lines need two rows and a later line can't match
    // an earlier row.
    ++at;
  }
  return {};
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Blank lines are kept: "a\n\nb" gives "a", "" and "b". Text that ends in a newline adds no
  // empty last line.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::vector<std::string> ListBytes(const std::string& bytes) {
  ExeInfo info;
  // Any result but kExeRead becomes an empty listing, which callers take as a refusal.
  if (ReadExeInfo(bytes, info) != kExeRead) return {};
  return ListExecutable(info, bytes);
}

class ExeInspector : public ::testing::Test {
 protected:
  void SetUp() override {
    block_ = LANVIK32Init(nullptr);
    ASSERT_NE(block_, nullptr);
    // The preview state is attached to this window, so the window has to exist first. Its handler
    // answers 0 to every message.
    window_ = platform::CreateMessageTarget([](auto...) { return platform::LRESULT{0}; });
    state_ = AttachPreviewState(window_);
    ASSERT_NE(state_, nullptr);
    folder_ = hgtest::MakeTempDir();
  }
  // The list box and the header memory are reached through state_, so both go before the state is
  // freed, and the window it was attached to goes last.
  void TearDown() override {
    if (state_->ContentWindow != 0) platform::DestroyListBoxWindow(state_->ContentWindow);
    FreeExeInfoMemory(state_->AuxHandle);
    FreePreviewState(window_);
    platform::DestroyMessageTarget(window_);
  }

  // DisplayExe on the file; the lines shown, empty when nothing is.
  std::vector<std::string> Display(const std::string& path) {
    if (state_->ContentWindow != 0) platform::DestroyListBoxWindow(state_->ContentWindow);
    // Cleared along with AuxHandle, so that after a refused file a nonzero value could only come
    // from the new DisplayExe call.
    state_->ContentWindow = 0;
    FreeExeInfoMemory(state_->AuxHandle);
    state_->AuxHandle = nullptr;
    path.copy(state_->PreviewPath, sizeof state_->PreviewPath - 1);
    state_->PreviewPath[path.size()] = '\0';
    if (DisplayExe(window_) != 1) return {};
    return ListBoxLines(state_->ContentWindow);
  }

  // Returned by LANVIK32Init; the tests read from it which kind of header the last display found.
  ViewerSettingsBlock* block_ = nullptr;
  platform::HWND window_ = 0;
  // Freed through window_, not directly. The fixture itself releases the ContentWindow and
  // AuxHandle it holds.
  PreviewState* state_ = nullptr;
  std::string folder_;
};

TEST_F(ExeInspector, PeFilesListAsPefileReadsThem) {
  // The expected lines come from a script that needs this module, so without it there is nothing
  // to compare with.
  if (hgtest::RunShell("/usr/bin/python3 -c 'import pefile'") != 0) GTEST_SKIP() << "python3-pefile missing";
  for (const std::string name : {"probe32.dll", "probe32.exe", "probe64.dll", "probe64.exe"}) {
    SCOPED_TRACE(name);
    const std::string path = hgtest::DataPath(name);
    const std::vector<std::string> lines = Display(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(state_->DisplayKind, kDisplayListBox);
    EXPECT_NE(state_->AuxHandle, nullptr);
    EXPECT_EQ(block_->ExeIsPe, 1u);
    EXPECT_EQ(lines.front(), "PE Header");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Damaged()), 0);
    const std::vector<std::string> expected = Split(hgtest::ShellOutput(
        "/usr/bin/python3 " + hgtest::ShellQuote(hgtest::DataPath("pe_expected_lines.py")) + " " + hgtest::ShellQuote(path)));
    // A script that fails prints next to nothing, and FirstMissing finds nothing missing from an
    // empty list; this keeps such a run from passing.
    ASSERT_GT(expected.size(), 20u);
    EXPECT_EQ(FirstMissing(lines, expected), "");
    // The extent follows the longest line, in the stand-in's 8-pixel cells.
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    EXPECT_EQ(platform::SendMessage(state_->ContentWindow, platform::LB_GETHORIZONTALEXTENT, 0, 0),
              static_cast<platform::LRESULT>(longest * 8));
    EXPECT_EQ(IsValidExe(path.c_str()), 1);
  }
}

TEST_F(ExeInspector, WideImageFieldsAgreeWithObjdump) {
  if (!hgtest::HaveProgram("objdump")) GTEST_SKIP() << "objdump missing";
  const std::string path = hgtest::DataPath("probe64.exe");
  const std::vector<std::string> lines = Display(path);
  for (const auto& [objdumpName, shownName] :
       {std::pair{"ImageBase", "Image based at: "}, {"SizeOfStackReserve", "Reserved stack memory: "},
        {"SizeOfHeapReserve", "Reserved heap memory: "}, {"SizeOfImage", "Image size: "}}) {
    // awk prints the second column of the first row whose first column is exactly the field's
    // name.
    const std::string value = hgtest::ShellOutput("objdump -x " + hgtest::ShellQuote(path) + " | awk '$1 == \"" +
                                                  objdumpName + "\" { print $2; exit }'");
    ASSERT_FALSE(value.empty()) << objdumpName;
    char shown[64];
    // Reading the value as hexadecimal and printing it again drops leading zeros: 0000000140000000
    // becomes 0x140000000.
    std::snprintf(shown, sizeof shown, "%s%#llx", shownName, std::stoull(value, nullptr, 16));
    EXPECT_NE(std::find(lines.begin(), lines.end(), shown), lines.end()) << shown;
  }
  // No data base in the wide layout.
  EXPECT_EQ(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Data based"); }),
            lines.end());
}

TEST_F(ExeInspector, ImportsOutsideTheirNamedSectionAreNotListed) {
  std::string bytes = hgtest::ReadFile(hgtest::DataPath("probe32.exe"));
  // Section names fill eight bytes. The explicit length keeps the two padding nulls, which would
  // otherwise end the literal.
  const std::size_t name = bytes.find(std::string(".idata\0\0", 8));
  ASSERT_NE(name, std::string::npos);
  // Renames the section to ".xdata" and leaves its data and the import directory alone. The import
  // table must then be left out without counting as damage.
  bytes[name + 1] = 'x';
  const std::vector<std::string> lines = ListBytes(bytes);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Imports Table:"), 0);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Section Table"), lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), Damaged()), 0);
}

TEST_F(ExeInspector, NeLibraryListsItsHeaderTablesAndResources) {
  const std::string path = hgtest::DataPath("probe16.dll");
  const std::vector<std::string> lines = Display(path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(block_->ExeIsPe, 0u);
  EXPECT_EQ(block_->ExeIsOtherNew, 0u);
  EXPECT_EQ(FirstMissing(lines, {"New EXE Header Info", "Library:\t\t\t\tPROBE16",
                                 "Description:\t\t\tProbe sixteen-bit library", "Data:\t\t\t\tSHARED",
                                 "Windows Version:\t\t\t3.10", "Inital CS:IP:\t\t\tseg 0X01 offset 0x10",
                                 // Entry table: four moveable entries, three placeholders in one line, a fixed one.
                                 "1\t0x01     0000   0000        MOVEABLE  EXPORTED ",
                                 "4\t0x01     0x30   0000        MOVEABLE  EXPORTED ",
                                 "5-7\t                                  Placeholders",
                                 "8\t0x02     0x20   0x02        FIXED     EXPORTED SHARED_DATA",
                                 "Shift Count: 4", "[STRING]", "[ACCELERATOR]", "[NAME TABLE]", "[CUSTOM]",
                                 "Imported Name Table", "KERNEL", "USER", "Resident Name Table", "0x01   ALPHA",
                                 "0x02   BETA", "Non-Resident Name Table", "0x08   GAMMA"}),
            "");
  // The first resident name is the module's own name, so a second row ending in it would mean that
  // the table repeats what the Library line shows.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.ends_with("PROBE16"); }), 1);
  const std::string code = "CODE   0x0001c0       0x10   0x10   PRELOAD (moveable) (discardable)";
  EXPECT_NE(std::find(lines.begin(), lines.end(), code), lines.end());

  // The resources' offsets, sizes and names agree with wrestool's.
  if (!hgtest::HaveProgram("wrestool")) GTEST_SKIP() << "icoutils missing";
  // sed cuts each row down to name, offset and size, as in "1 0x200 48".
  const std::vector<std::string> peer = Split(hgtest::ShellOutput(
      "wrestool -l " + hgtest::ShellQuote(path) +
      " | sed -n 's/.*--name=\\([^ ]*\\) .*offset=\\(0x[0-9a-f]*\\) size=\\([0-9]*\\).*/\\1 \\2 \\3/p'"));
  ASSERT_EQ(peer.size(), 5u);
  std::vector<std::string> resources;
  for (const std::string& line : lines) {
    if (line.starts_with("-->")) resources.push_back(line);
  }
  ASSERT_EQ(resources.size(), peer.size());
  // Rows are paired by position, so both listings must give the resources in the same order.
  for (std::size_t i = 0; i < peer.size(); ++i) {
    char offset[32];
    char size[32];
    unsigned long long value = 0;
    std::sscanf(peer[i].c_str(), "%*s %llx", &value);
    // The width of 8 includes the 0X prefix: offset 0x200 prints as 0X000200. The size is read as
    // decimal, so 48 prints as 0X000030.
    std::snprintf(offset, sizeof offset, "%#08llX", value);
    std::sscanf(peer[i].c_str(), "%*s %*s %llu", &value);
    std::snprintf(size, sizeof size, "%#08llX", value);
    EXPECT_NE(resources[i].find(std::string("\t\t") + offset + "   " + size), std::string::npos) << resources[i];
  }
  EXPECT_TRUE(resources[2].ends_with("PURE          MAINKEYS")) << resources[2];
  // An integer resource id has its high bit set in the file, so id 1 shows as 0X8001.
  EXPECT_TRUE(resources[0].ends_with("0X8001")) << resources[0];
}

TEST_F(ExeInspector, DosProgramsAndForeignNewHeadersShowTheDosHeader) {
  std::string dos(96, '\0');
  dos[0] = 'M';
  dos[1] = 'Z';
  dos[2] = 0x34;
  dos[24] = 0x1C;  // relocations below 64: a DOS program
  std::string foreign = dos;
  // Byte 24 now announces a newer header, the offset at byte 60 points to 0x40, and "LE" stands
  // there: a signature that is neither PE nor NE.
  foreign[24] = 0x40;
  foreign[60] = 0x40;
  foreign.replace(0x40, 2, "LE");
  for (const auto& [bytes, otherNew] : {std::pair{dos, 0u}, std::pair{foreign, 1u}}) {
    const std::string path = folder_ + "/dos.exe";
    hgtest::WriteFile(path, bytes);
    const std::vector<std::string> lines = Display(path);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "DOS EXE Header Info");
    EXPECT_EQ(lines[1], std::string(63, '-'));
    // The signature is read as a little-endian word: 'M' is 0x4D and 'Z' is 0x5A, giving 0X5A4D.
    EXPECT_EQ(lines[2], "File Signature:\t\t0X5A4D");
    EXPECT_EQ(lines[3], "Bytes on last page:\t0X34");
    // printf's # flag adds no prefix to zero, so a zero offset shows eight plain digits.
    EXPECT_EQ(lines[15], otherNew != 0 ? "New EXE Offset:\t\t0X000040" : "New EXE Offset:\t\t00000000");
    EXPECT_EQ(block_->ExeIsOtherNew, otherNew);
    EXPECT_EQ(IsValidExe(path.c_str()), 1);
  }
}

TEST_F(ExeInspector, UnknownAndCutFilesAreRefusedWithoutAChild) {
  std::string newHeaderOutside(64, '\0');
  newHeaderOutside.replace(0, 2, "MZ");
  newHeaderOutside[24] = 0x40;
  // Byte 61 is the second byte of the offset, so the new header would start at 0x1000, far past
  // the 64 bytes present.
  newHeaderOutside[61] = 0x10;
  const std::string pe = hgtest::ReadFile(hgtest::DataPath("probe32.dll"));
  // In order: a signature with too little after it, enough bytes but no signature, a header offset
  // outside the file, and a DOS header one byte short of 64.
  for (const std::string& bytes : {std::string("MZ short"), std::string(200, 'x'), newHeaderOutside, pe.substr(0, 63)}) {
    const std::string path = folder_ + "/refused.exe";
    hgtest::WriteFile(path, bytes);
    EXPECT_TRUE(Display(path).empty());
    EXPECT_EQ(state_->ContentWindow, 0u);
    EXPECT_EQ(state_->DisplayKind, kDisplayPainted);
    EXPECT_EQ(state_->AuxHandle, nullptr);
    EXPECT_EQ(IsValidExe(path.c_str()), 0);
  }
  EXPECT_TRUE(Display(folder_ + "/missing.exe").empty());
}

// Every cut of a PE32, PE32+ and NE file, and damaged pointers, list what is there and end
// with the damage line, never reading past the bytes (the address sanitizer of the fuzz build
// checks the same reads).
TEST_F(ExeInspector, DamagedFilesListWhatIsValidThenSaySo) {
  for (const std::string name : {"probe32.dll", "probe64.dll", "probe16.dll"}) {
    const std::string whole = hgtest::ReadFile(hgtest::DataPath(name));
    const std::vector<std::string> full = ListBytes(whole);
    // Starts at 64, the size of a whole DOS header. A step of 7 shares no factor with 2, 4 or 8,
    // so the cuts fall at every alignment within a field.
    for (std::size_t size = 64; size < whole.size(); size += 7) {
      const std::vector<std::string> lines = ListBytes(whole.substr(0, size));
      if (lines.empty()) continue;
      ASSERT_LE(lines.size(), full.size() + 2) << name << " cut at " << size;
      // A cut may remove only bytes that the listing doesn't show, so the note is required only
      // when lines are lost.
      if (lines.size() < full.size()) {
        EXPECT_EQ(lines.back(), Damaged()) << name << " cut at " << size;
      }
    }
  }
  // An export name pointing outside every section: the directory's head stays, then the note.
  std::string bytes = hgtest::ReadFile(hgtest::DataPath("probe64.dll"));
  const std::vector<std::string> full = ListBytes(bytes);
  const auto exports = std::find(full.begin(), full.end(), "Exports Table:");
  ASSERT_NE(exports, full.end());
  const std::size_t edata = bytes.find(std::string(".edata\0\0", 8));
  // Byte 20 of a section header starts the file offset of its data; its two low bytes are enough
  // for an offset below 0x10000. Bytes 00 0A give 0xA00.
  const std::size_t directory = static_cast<unsigned char>(bytes[edata + 20]) | static_cast<unsigned char>(bytes[edata + 21]) << 8;
  // The export directory keeps the address of the library's name at byte 12. Setting its top byte
  // to 0x7F moves it to 0x7F000000 or above.
  bytes[directory + 12 + 3] = 0x7F;
  const std::vector<std::string> lines = ListBytes(bytes);
  EXPECT_EQ(lines.back(), Damaged());
  EXPECT_EQ(lines[lines.size() - 3], "Exports Table:");
}

}  // namespace
}  // namespace lanvik32
