/*
 * Checks how a file's name and first bytes pick a preview type, and then the memory buffers, print
 * set-up and printer fonts that go with the preview. The code under test works on one shared host
 * state, so the fixture gives that state a fresh settings block and puts the previous state back
 * afterwards. Classification answers 0 or 1 for whether the file can be shown and leaves the type
 * in CurrentTypeCode, so the tests read both. The printer tests add a spooler and a device entry
 * on top of the same fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "common/preview_classifier.h"
#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "hgtest/test_root.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/draw/device_context.h"
#include "platform/draw/printing.h"
#include "platform/registry/ini_profile.h"
#include "platform/ui/scripted_prompter.h"

namespace {

// A pattern need only fit the end of the name: README takes MYREADME, and ?.C takes AB.C by its
// last three characters. The empty pattern is the exception and takes only the empty name. A
// question mark at the end may stand for nothing, so A? takes A. RREADME against RRREADME needs a
// fresh start one character on, because the first try fails at the third R.
TEST(PreviewPatterns, MatchAsThePaneDoes) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"README", "MYREADME", true},     {"README", "README.TXT", false}, {"README", "README", true},
      {"*.TXT", "A.TXT", true},         {"*.TXT", "MY.NOTES.TXT", true}, {"*.TXT", "A.TXT.BAK", false},
      {"*.TXT", "A.DOC", false},        {"*", "ANY", false},             {"*.*", "A.B", false},  // a closing star matches nothing
     
      {".TXT", "NOTES.TXT", true},      {"?.C", "X.C", true},            {"?.C", "AB.C", true},
      {"A?", "A", true},                {"", "", true},                  {"", "A", false},
      {"RREADME", "RRREADME", true},    {"*X", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchPreviewPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    posix_ = hgtest::MakeTempDir("preview");
    folder_ = platform::ToWindowsPath(posix_);
    // PreviewHost() gives access to the shared state itself, so the copy has to be taken before
    // the lines below overwrite it.
    previous_ = PreviewHost();
    const ViewerSettingsAllocation block = AllocateViewerSettingsBlock();
    PreviewHost().settingsHandle = block.handle;
    PreviewHost().settings = block.block;
  }
  void TearDown() override {
    // The handles are freed while the host still holds them; assigning previous_ first would lose
    // them.
    if (PreviewHost().fileTypes != nullptr) platform::GlobalFree(PreviewHost().fileTypes);
    platform::GlobalFree(PreviewHost().settingsHandle);
    PreviewHost() = previous_;
  }
  ViewerSettingsBlock& Settings() { return *PreviewHost().settings; }
  std::string Write(const std::string& name, const std::string& bytes) {
    hgtest::WriteFile(posix_ + "/" + name, bytes);
    return folder_ + "\\" + name;
  }
  // The pane's table: a count, then the records.
  void SetTable(const std::vector<std::pair<std::string, platform::WORD>>& patterns) {
    const platform::HGLOBAL table =
        platform::GlobalAlloc(platform::GHND, 2 + patterns.size() * sizeof(PreviewPattern));
    auto* bytes = static_cast<unsigned char*>(platform::GlobalLock(table));
    // The count takes two bytes, low byte first. Only the low one is written, and GHND has zeroed
    // the other, so this helper serves up to 255 patterns.
    bytes[0] = static_cast<unsigned char>(patterns.size());
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      PreviewPattern record{};
      // The record starts zeroed and the copy stops one short of the field, so even a pattern that
      // is cut stays terminated.
      std::strncpy(record.pattern, patterns[i].first.c_str(), sizeof record.pattern - 1);
      record.typeCode = patterns[i].second;
      // Records follow the count without gaps: the first lies at offset 2, the second at 2 +
      // sizeof record.
      std::memcpy(bytes + 2 + i * sizeof record, &record, sizeof record);
    }
    platform::GlobalUnlock(table);
    PreviewHost().fileTypes = table;
  }

  std::string posix_;
  std::string folder_;
  PreviewHostState previous_;
};

TEST_F(PreviewTest, ClassifiesByTableExclusionsAndFirstBytes) {
  SetTable({{"*.TXT", 10}, {"README", 11}});
  // The first two entries end in a star and so match nothing; only *.tmp excludes. If they did
  // match, notes.txt below would be turned away too. The closing semicolon must not exclude
  // anything either.
  PreviewHost().exclusions = "*.*;*;*.tmp;";
  PreviewHost().exclusionsOn = true;

  // The name fits *.TXT, but a file without bytes has nothing to show, and that comes before the
  // table.
  EXPECT_EQ(ClassifyPreviewFile(Write("empty.txt", "")), 0);
  EXPECT_FALSE(IsExistingViewableFile(folder_ + "\\empty.txt"));
  EXPECT_EQ(ClassifyPreviewFile(Write("work.tmp", "x")), 0);
  EXPECT_EQ(ClassifyPreviewFile(Write("notes.txt", "x")), 1);
  EXPECT_EQ(Settings().CurrentTypeCode, 10);
  // The table holds upper-case patterns and the files have lower-case names, so case must not
  // count. README also takes myreadme by its end.
  EXPECT_EQ(ClassifyPreviewFile(Write("myreadme", "x")), 1);
  EXPECT_EQ(Settings().CurrentTypeCode, 11);
  EXPECT_TRUE(IsExistingViewableFile(folder_ + "\\notes.txt"));
  EXPECT_FALSE(IsExistingViewableFile(folder_ + "\\missing.txt"));

  // Two headers with the same first two bytes: byte 96 alone tells them apart, 0 for a Word
  // document and 1 for a Write document. The copy for Word has to be taken before that byte is
  // set.
  std::string write(110, '\0');
  write[0] = '\x31';
  write[1] = '\xBE';
  const std::string oldWord = write;
  write[96] = 1;
  // Explicit lengths keep the zero bytes, at which a plain C string would end. In the two WPC
  // cases only the byte at offset 10 differs: 2 gives the WordPerfect type, 3 gives none.
  const struct {
    std::string bytes;
    platform::WORD code;
  } cases[] = {
      {std::string("\xD0\xCF\x11\xE0", 4), kPreviewTypeWordDocument},
      {std::string("\x9B\xA5xx", 4), kPreviewTypeWordDocument},
      {std::string("\xDB\xA5xx", 4), kPreviewTypeWordDocument},
      {write, kPreviewTypeWriteDocument},
      {oldWord, kPreviewTypeWordDocument},
      {std::string("\xFFWPC\0\0\0\0\0\0\x02", 11), kPreviewTypeWordPerfectDocument},
      {std::string("\xFFWPC\0\0\0\0\0\0\x03", 11), 0},
      {"[ver]\n", kPreviewTypeTextDocument},
      {"plain", 0},
  };
  for (const auto& c : cases) {
    // This name fits no table pattern, so the bytes decide. A file of unknown type still answers 1
    // and sets the code to 0, which must replace the code left by the case before.
    EXPECT_EQ(ClassifyPreviewFile(Write("document.bin", c.bytes)), 1);
    EXPECT_EQ(Settings().CurrentTypeCode, c.code) << c.bytes.size();
  }
  // The exclusion option off lets the excluded name through.
  PreviewHost().exclusionsOn = false;
  EXPECT_EQ(ClassifyPreviewFile(folder_ + "\\work.tmp"), 1);
}

TEST_F(PreviewTest, BuffersAndPrintSetup) {
  Settings().PaletteColorCount = 16;
  void* palette = AllocPaletteBuffer();
  ASSERT_NE(palette, nullptr);
  // Four bytes for each colour and eight more: 16 colours give 72 bytes, so index 71 below is the
  // last one and shows the block zeroed up to its end.
  EXPECT_EQ(platform::GlobalSize(platform::GlobalHandle(palette)), 16u * 4 + 8);
  EXPECT_EQ(static_cast<unsigned char*>(palette)[71], 0);
  FreeGlobalPointer(palette);
  // The freed address is only looked up, not read through; no block may answer to it any more.
  EXPECT_EQ(platform::GlobalHandle(palette), nullptr);

  ASSERT_EQ(AllocPreviewTextBuffer(100), 1);
  char* first = PreviewTextBuffer();
  EXPECT_STREQ(first, "");
  // The second buffer takes the place of the first, so the pointer fetched above must not be used
  // from here on.
  ASSERT_EQ(AllocPreviewTextBuffer(200), 1);
  EXPECT_EQ(platform::GlobalSize(platform::GlobalHandle(PreviewTextBuffer())), 200u);
  // Null has to be accepted as nothing to free; getting past this line is the whole check.
  UnlockAndFreeGlobal(nullptr);

  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  platform::PrintSetupSettings landscape;
  landscape.orientation = platform::DMORIENT_LANDSCAPE;
  landscape.printerName = "Office Printer";
  landscape.copies = 3;
  // The answer must be queued before the dialog is opened, because the call asks the prompter and
  // no person.
  prompter->AnswerPrintSetup(landscape);
  EXPECT_EQ(ShowPrintSetupDialog(0), 1);
  EXPECT_EQ(Settings().PrintOrientation, 2u);
  const auto* mode = static_cast<const platform::DEVMODE*>(platform::GlobalLock(Settings().PrinterDevMode));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->dmOrientation, platform::DMORIENT_LANDSCAPE);
  EXPECT_EQ(mode->dmCopies, 3);
  EXPECT_STREQ(mode->dmDeviceName, "Office Printer");
  platform::GlobalUnlock(Settings().PrinterDevMode);
  // The block begins with the printer name itself, without the table of offsets a Windows DEVNAMES
  // has in front.
  EXPECT_STREQ(static_cast<const char*>(platform::GlobalLock(Settings().PrinterDevNames)), "Office Printer");
  platform::GlobalUnlock(Settings().PrinterDevNames);

  // The next set-up starts from the printer chosen; Cancel keeps it.
  prompter->CancelPrintSetup();
  EXPECT_EQ(ShowPrintSetupDialog(0), 0);
  // The last request is the one just cancelled; its settings show what the dialog was opened with,
  // and so that the earlier choice was passed on.
  const auto asked = prompter->Asked();
  const auto& request = std::get<platform::PrintSetupRequest>(asked.back().request);
  EXPECT_EQ(request.settings.printerName, "Office Printer");
  EXPECT_EQ(request.settings.orientation, platform::DMORIENT_LANDSCAPE);
  EXPECT_EQ(Settings().PrintOrientation, 2u);
  // The fixture frees only the type table and the settings block, so the two printer handles are
  // released here.
  platform::GlobalFree(Settings().PrinterDevMode);
  platform::GlobalFree(Settings().PrinterDevNames);
}

// A printer the tests own: documents land in a folder of the state root.
class PrinterTest : public PreviewTest {
 protected:
  void SetUp() override {
    PreviewTest::SetUp();
    // The system profile lives there; a fresh state root has no such folder yet.
    std::filesystem::create_directories(platform::UserConfigDir());
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", hgtest::MakeTempDir("spool")));
  }
  void TearDown() override {
    // A null value deletes the entry, which lives in a profile file and would otherwise outlast
    // this test.
    platform::WritePrivateProfileString("windows", "device", nullptr, platform::SystemProfilePath().c_str());
    platform::SetPrintSpooler(nullptr);
    PreviewTest::TearDown();
  }
};

// The text before the first comma names the printer. An empty entry falls back to the spooler's
// default, but a named printer that does not exist gives no context rather than another printer.
TEST_F(PrinterTest, DefaultPrinterComesFromTheDeviceEntryOrTheSpooler) {
  const std::string profile = platform::SystemProfilePath();
  const struct {
    const char* entry;
    bool context;
  } cases[] = {
      {"Test Printer,winspool,Ne00:", true},
      {"", true},  // the spooler's default printer
      {"Gone Printer,winspool,Ne01:", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::WritePrivateProfileString("windows", "device", c.entry, profile.c_str()));
    const platform::HDC dc = CreateDefaultPrinterDC();
    EXPECT_EQ(dc != nullptr, c.context) << c.entry;
    if (dc != nullptr) {
      EXPECT_EQ(platform::GetDeviceCaps(dc, platform::TECHNOLOGY), platform::DT_RASPRINTER);
      platform::DeleteDC(dc);
    }
  }
  // Takes away both sources, the entry and the test's spooler, so that no printer is left to find.
  platform::WritePrivateProfileString("windows", "device", nullptr, profile.c_str());
  platform::SetPrintSpooler(platform::SystemPrintSpooler());
  EXPECT_EQ(CreateDefaultPrinterDC(), nullptr) << "no entry and no system printer under a test root";
}

TEST_F(PrinterTest, PrinterFontsAreFixedPitchFamiliesOnly) {
  ASSERT_EQ(EnumPrinterFonts(), 1);
  const ViewerSettingsBlock& settings = Settings();
  ASSERT_GT(settings.PrinterFontCount, 0u);
  EXPECT_LE(settings.PrinterFontCount, kMaxPrinterFonts);
  std::vector<std::string> names;
  for (std::uint32_t i = 0; i < settings.PrinterFontCount; ++i) {
    // The list is one flat run of slots of equal size, entry i starting at i *
    // kPrinterFontNameSize. The zero required in a slot's last byte keeps the text read below from
    // running into the next slot.
    const char* entry = settings.PrinterFontList + i * kPrinterFontNameSize;
    ASSERT_EQ(entry[kPrinterFontNameSize - 1], '\0');
    names.emplace_back(entry);
  }
  const auto listed = [&](const char* family) { return std::find(names.begin(), names.end(), family) != names.end(); };
  EXPECT_TRUE(listed("DejaVu Sans Mono"));
  EXPECT_TRUE(listed("Liberation Mono"));
  EXPECT_FALSE(listed("DejaVu Sans")) << "proportional families are left out";
  EXPECT_FALSE(listed("Liberation Serif"));
  UnlockAndFreeGlobal(Settings().PrinterFontBlock);
  // Both pointers are cleared along with the block, so the second enumeration finds nothing of the
  // first.
  Settings().PrinterFontBlock = nullptr;
  Settings().PrinterFontList = nullptr;

  platform::SetPrintSpooler(platform::SystemPrintSpooler());
  EXPECT_EQ(EnumPrinterFonts(), 0) << "no printer, no fonts";
}

}  // namespace
