// Windows metafiles, enhanced metafiles and clipboard files: drawn over the bounds they are
// given (compared with libwmf's wmf2gd and by probes at the scene's shapes), converted and
// re-read by both, damaged files, and what goes to the clipboard. The fixtures come from
// tools/make_metafiles.py (its scene: tests/data/metafiles).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/preview_state_window.h"
#include "lanvik32/image/clipboard_copy.h"
#include "lanvik32/image/preview_clipboard.h"
#include "platform/kernel/window_handles.h"
#include "lanvik32/image/dib_bitmaps.h"
#include "lanvik32/image/metafile_reader.h"
#include "lanvik32/image/metafile_writer.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/tests/area_answers.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/picture_saving.h"
#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/base/files.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/headless_rich_edit.h"
#include "platform/kernel/messages.h"
#include "platform/kernel/rich_edit_messages.h"
#include "platform/kernel/window_messages.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00C000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

// A point of the scene's 1000 x 500 window and the colour drawn there.
struct Probe {
  int x, y;
  std::uint32_t color;
};
// The rectangle's inside and frame, the triangle, the line, and empty corners.
const Probe kSceneProbes[] = {{250, 150, kRed}, {55, 150, kBlack}, {250, 400, kGreen},
                              {700, 325, kBlack}, {20, 20, kWhite}, {980, 480, kWhite}};

class MetafileTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    block_ = SettingsBlock();
    GiveBlockAPalette();
    SetPictureDialogs(&answers_);
  }
  void TearDown() override {
    ReleaseWorkImage();
    ReleaseMetafile();
    SetPictureDialogs(nullptr);
    CodecTest::TearDown();
  }
  static std::string Fixture(const std::string& name) { return hgtest::DataPath("metafiles/" + name); }

  // The file drawn by type code over a preview area of the size; its pixels, top row first.
  std::vector<std::uint32_t> Render(const std::string& path, std::uint16_t type, int width, int height) {
    block_->CurrentTypeCode = type;
    block_->PreviewAreaWidth = width;
    block_->PreviewAreaHeight = height;
    EXPECT_EQ(RenderMetafileToBitmap(path), 1) << path;
    if (block_->WorkBitmap == nullptr) return {};
    const HGLOBAL picture = DibFromBitmap(block_->WorkBitmap, nullptr);
    std::vector<std::uint32_t> colors = PictureColors(picture);
    FreeDib(picture);
    ReleaseWorkImage();
    return colors;
  }
  void ExpectScene(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& what,
                   const std::vector<Probe>& more = {}) {
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height) << what;
    std::vector<Probe> probes(std::begin(kSceneProbes), std::end(kSceneProbes));
    probes.insert(probes.end(), more.begin(), more.end());
    for (const Probe& p : probes) {
      const int x = p.x * width / 1000, y = p.y * height / 500;
      EXPECT_TRUE(Near(pixels[static_cast<std::size_t>(y) * width + x], p.color))
          << what << " at " << p.x << "," << p.y << ": " << std::hex << pixels[static_cast<std::size_t>(y) * width + x];
    }
  }
  // What wmf2gd draws of a Windows metafile at the size, on white.
  std::vector<std::uint32_t> Wmf2gdShows(const std::string& path, int width, int height) {
    const std::string png = Path("wmf2gd.png");
    Run("wmf2gd --maxwidth=" + std::to_string(width) + " --maxheight=" + std::to_string(height) + " --maxsize -o " +
        hgtest::ShellQuote(png) + " " + hgtest::ShellQuote(path));
    return PeerShows("pngtopnm -mix -background=#ffffff " + hgtest::ShellQuote(png));
  }
  // The share of pixels of two 400 x 200 renderings that differ, outside a box of the window.
  static double Mismatch(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                         platform::RECT skipped = {0, 0, 0, 0}) {
    if (a.size() != b.size() || a.size() != 400u * 200) return 1;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int x = static_cast<int>(i % 400) * 1000 / 400, y = static_cast<int>(i / 400) * 500 / 200;
      if (x >= skipped.left && x < skipped.right && y >= skipped.top && y < skipped.bottom) continue;
      differ += Near(a[i], b[i], 96) ? 0 : 1;
    }
    return static_cast<double>(differ) / a.size();
  }

  ViewerSettingsBlock* block_ = nullptr;
  AreaAnswers answers_;
};

TEST_F(MetafileTest, EachKindFillsTheBoundsItIsGiven) {
  // The picture is stretched over the area whatever its own proportions.
  const struct {
    const char* file;
    std::uint16_t type;
    std::vector<Probe> more;
  } cases[] = {
      {"shapes.wmf", kWmfType, {{750, 150, kWhite}}},
      {"placeable.wmf", kWmfType, {{750, 150, kWhite}}},
      {"shapes.emf", kEmfType, {{750, 150, kBlue}}},
      {"picture.clp", kClipboardFileType, {{750, 150, kWhite}}},
      {"enhanced.clp", kClipboardFileType, {{750, 150, kBlue}}},
  };
  for (const auto& c : cases) {
    for (const auto& [width, height] : {std::pair{400, 200}, std::pair{600, 100}}) {
      ExpectScene(Render(Fixture(c.file), c.type, width, height), width, height,
                  std::string(c.file) + " " + std::to_string(width) + "x" + std::to_string(height), c.more);
    }
  }
  // The palette at the end of the enhanced metafile became the display palette.
  block_->CurrentTypeCode = kEmfType;
  ASSERT_EQ(LoadMetafile(Fixture("shapes.emf")), 1);
  LoadEmfPalette();
  ReleaseMetafile();
  ASSERT_EQ(block_->PaletteEntries->palNumEntries, 3);
  EXPECT_EQ(block_->PaletteEntries->palPalEntry[1].peGreen, 192);
  EXPECT_EQ(block_->PaletteEntries->palPalEntry[2].peBlue, 255);
}

// Files another program wrote (tools/make_libreoffice_metafiles.sh) draw as that program draws
// them: its PNG of the same drawing, scaled to the size. Its metafiles frame the drawing 30 px
// inside its 1000 x 500 page on every side (the page's white shows 794 units, 30 px, outside
// the frame), so the PNG is cut to that frame first.
TEST_F(MetafileTest, LibreOfficesMetafilesDrawAsItsOwnRendering) {
  Need({"pngtopnm", "pamcut", "pamscale"});
  const std::vector<std::uint32_t> theirs = PeerShows("pngtopnm -mix -background=#ffffff " +
                                                      hgtest::ShellQuote(Fixture("lo-scene.png")) +
                                                      " | pamcut -left 30 -top 30 -width 940 -height 440"
                                                      " | pamscale -width 400 -height 200");
  for (const auto& [file, type] : {std::pair{"lo-scene.wmf", kWmfType}, std::pair{"lo-scene.emf", kEmfType}}) {
    const std::vector<std::uint32_t> ours = Render(Fixture(file), type, 400, 200);
    ASSERT_EQ(ours.size(), 400u * 200) << file;
    EXPECT_LT(Mismatch(ours, theirs), 0.03) << file;
    // On the page: the rectangle's inside, its frame, the triangle, the line and an empty corner.
    for (const Probe& p : {Probe{250, 150, kRed}, Probe{60, 150, kBlack}, Probe{250, 420, kGreen}, Probe{750, 300, kBlue},
                           Probe{950, 50, kWhite}}) {
      const int x = (p.x - 30) * 400 / 940, y = (p.y - 30) * 200 / 440;
      EXPECT_TRUE(Near(ours[static_cast<std::size_t>(y) * 400 + x], p.color)) << file << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(MetafileTest, WindowsMetafilesDrawAsWmf2gdDraws) {
  Need({"wmf2gd", "pngtopnm"});
  // large.wmf holds over 64 KB of records: a stretched picture under the triangle.
  for (const char* file : {"shapes.wmf", "placeable.wmf", "large.wmf"}) {
    const std::vector<std::uint32_t> ours = Render(Fixture(file), kWmfType, 400, 200);
    EXPECT_LT(Mismatch(ours, Wmf2gdShows(Fixture(file), 400, 200)), 0.03) << file;
  }
  // Its picture's quarters, and the triangle over the white one.
  const std::vector<std::uint32_t> large = Render(Fixture("large.wmf"), kWmfType, 400, 200);
  ASSERT_EQ(large.size(), 400u * 200);
  for (const Probe& p : {Probe{100, 100, kRed}, Probe{900, 100, kBlue}, Probe{20, 480, kWhite}, Probe{900, 400, kBlack},
                         Probe{250, 400, kGreen}})
    EXPECT_TRUE(Near(large[static_cast<std::size_t>(p.y * 200 / 500) * 400 + p.x * 400 / 1000], p.color)) << p.x << "," << p.y;
}

TEST_F(MetafileTest, ClipboardFilesGiveTheirTextPictureOrMetafile) {
  // Text first: it goes to a temporary file and the clipboard file stays as it was.
  const std::string text = Put("text.clp", hgtest::ReadFile(Fixture("text.clp")));
  block_->CurrentTypeCode = kClipboardFileType;
  block_->OutputFilePath[0] = '\0';
  EXPECT_EQ(LoadMetafile(text), 0);
  ASSERT_NE(block_->OutputFilePath[0], '\0');
  std::string saved;
  ASSERT_TRUE(platform::ReadWholeFile(block_->OutputFilePath, saved));
  EXPECT_EQ(saved, "Hello from the clipboard\r\n");
  EXPECT_EQ(hgtest::ReadFile(text), hgtest::ReadFile(Fixture("text.clp")));

  // A palette, then a bitmap: the work picture takes that palette as its colours.
  EXPECT_EQ(LoadMetafile(Fixture("bitmap.clp")), 0);
  ASSERT_NE(block_->WorkDib, nullptr);
  EXPECT_EQ(block_->WorkBitmap, nullptr);
  const std::vector<std::uint32_t> table = Rgbs(TableOf(block_->WorkDib));
  ASSERT_GE(table.size(), 4u);
  EXPECT_EQ(std::vector<std::uint32_t>(table.begin(), table.begin() + 4),
            (std::vector<std::uint32_t>{0x0A141E, 0xC86432, 0x0000FF, 0xFFFF00}));
  EXPECT_EQ(PictureColors(block_->WorkDib),
            (std::vector<std::uint32_t>{0x0A141E, 0xC86432, 0x0000FF, 0xFFFF00, 0xFFFF00, 0x0000FF, 0xC86432, 0x0A141E}));

  // Not a clipboard file at all.
  EXPECT_EQ(LoadMetafile(Fixture("shapes.wmf")), 0);
}

TEST_F(MetafileTest, ConversionsAreReadBackByBothReaders) {
  const std::string emf = Path("converted.emf"), wmf = Path("converted.wmf"), placeable = Path("placeable.wmf");
  // Windows metafile to EMF, and back from the EMF to a Windows metafile.
  block_->CurrentTypeCode = kWmfType;
  const platform::HMETAFILE windows = LoadMetafileAsHandle(Fixture("placeable.wmf"));
  ASSERT_NE(windows, nullptr);
  ASSERT_EQ(ConvertWmfToEmfFile(windows, emf), 1);
  ExpectScene(Render(emf, kEmfType, 400, 200), 400, 200, "WMF to EMF");
  block_->CurrentTypeCode = kEmfType;
  const platform::HMETAFILE enhanced = LoadMetafileAsHandle(Fixture("shapes.emf"));
  ASSERT_NE(enhanced, nullptr);
  ASSERT_EQ(ConvertEmfToWmfFile(nullptr, enhanced, wmf), 1);
  ExpectScene(Render(wmf, kWmfType, 400, 200), 400, 200, "EMF to WMF", {{750, 150, kBlue}});

  // A placeable header over the picture's own box, whatever placeable file was read last.
  std::string other = PlaceableHeaderBytes(platform::RECT{0, 0, 3000, 3000}, 1440);
  other += hgtest::ReadFile(Fixture("shapes.wmf"));
  block_->CurrentTypeCode = kWmfType;
  ASSERT_EQ(LoadMetafile(Put("other.wmf", other)), 1);
  ReleaseMetafile();
  ASSERT_EQ(WritePlaceableMetafile(placeable, windows), 1);
  const std::string written = hgtest::ReadFile(placeable);
  ASSERT_GT(written.size(), 22u);
  std::uint16_t xor_all = 0;
  for (std::size_t i = 0; i < 22; i += 2) xor_all ^= static_cast<std::uint16_t>(static_cast<unsigned char>(written[i]) | static_cast<unsigned char>(written[i + 1]) << 8);
  EXPECT_EQ(xor_all, 0);
  std::int16_t box[4];
  std::memcpy(box, written.data() + 6, sizeof box);
  EXPECT_EQ(std::vector<int>(box, box + 4), (std::vector<int>{0, 0, 1000, 500}));
  ExpectScene(Render(placeable, kWmfType, 400, 200), 400, 200, "placeable written");

  // The file copied behind a placeable header keeps its bytes; a missing source gives 0.
  const std::string copied = Path("copied.wmf");
  EXPECT_EQ(CopyWithPlaceableHeader(Fixture("shapes.wmf"), copied), 1);
  EXPECT_EQ(hgtest::ReadFile(copied).substr(22), hgtest::ReadFile(Fixture("shapes.wmf")));
  EXPECT_EQ(hgtest::ReadFile(copied).substr(0, 22), written.substr(0, 22));
  EXPECT_EQ(CopyMetafileFile(Fixture("shapes.emf"), Path("copy.emf")), 1);
  EXPECT_EQ(hgtest::ReadFile(Path("copy.emf")), hgtest::ReadFile(Fixture("shapes.emf")));
  EXPECT_EQ(CopyWithPlaceableHeader(Path("missing.wmf"), copied), 0);

  if (hgtest::HaveProgram("wmf2gd")) {
    // libwmf leaves an ellipse without outline (the enhanced scene's) unfilled: that box is left out.
    for (const std::string& file : {wmf, placeable, copied}) {
      const std::vector<std::uint32_t> ours = Render(file, kWmfType, 400, 200);
      EXPECT_LT(Mismatch(ours, Wmf2gdShows(file, 400, 200), file == wmf ? platform::RECT{540, 40, 960, 260} : platform::RECT{}),
                0.03)
          << file;
    }
  }
  platform::DeleteMetaFile(windows);
  platform::DeleteMetaFile(enhanced);

  // A failed conversion says so and writes nothing.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Fail to convert EMF to WMF!");
  prompter->AnswerMessageBox(platform::IDOK, "Fail to convert WMF to EMF!");
  EXPECT_EQ(ConvertEmfToWmfFile(nullptr, nullptr, Path("none.wmf")), 0);
  EXPECT_EQ(ConvertWmfToEmfFile(nullptr, Path("none.emf")), 0);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_FALSE(std::filesystem::exists(Path("none.wmf")));
}

TEST_F(MetafileTest, ConvertingToMetafileTargetsKeepsTheDrawing) {
  constexpr std::uint16_t kWmfTarget = 8, kEmfTarget = 9;
  // A picture of a red and a blue half.
  PaletteColors table{EntryOf(255, 0, 0), EntryOf(0, 0, 255)};
  ScopedDib halves(MakeDib(2, 1, 8, table, [](LONG x, LONG) { return DWORD(x); }));
  const std::string bmp = Path("halves.bmp");
  ASSERT_EQ(WriteBmpFile(halves.get(), bmp), 1);
  const struct {
    const char* name;
    std::string source;
    std::uint16_t type, target, placeable;
    std::uint16_t renderAs;
    std::vector<Probe> probes;  // besides the scene's; none: the halves picture
    std::string sameBytesAs;
  } cases[] = {
      {"placeable kept", Fixture("placeable.wmf"), kWmfType, kWmfTarget, 1, kWmfType, {}, Fixture("placeable.wmf")},
      {"header put in front", Fixture("shapes.wmf"), kWmfType, kWmfTarget, 1, kWmfType, {}, ""},
      {"WMF to EMF", Fixture("shapes.wmf"), kWmfType, kEmfTarget, 0, kEmfType, {}, ""},
      {"EMF kept", Fixture("shapes.emf"), kEmfType, kEmfTarget, 0, kEmfType, {{750, 150, kBlue}}, Fixture("shapes.emf")},
      {"EMF to WMF", Fixture("shapes.emf"), kEmfType, kWmfTarget, 0, kWmfType, {{750, 150, kBlue}}, ""},
      {"EMF to placeable WMF", Fixture("shapes.emf"), kEmfType, kWmfTarget, 1, kWmfType, {{750, 150, kBlue}}, ""},
      {"clipboard metafile to EMF", Fixture("picture.clp"), kClipboardFileType, kEmfTarget, 0, kEmfType, {}, ""},
      {"clipboard EMF kept", Fixture("enhanced.clp"), kClipboardFileType, kEmfTarget, 0, kEmfType, {{750, 150, kBlue}}, Fixture("shapes.emf")},
      {"picture to WMF", bmp, 201, kWmfTarget, 0, kWmfType, {}, ""},
      {"picture to EMF", bmp, 201, kEmfTarget, 1, kEmfType, {}, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string target = Path("converted" + std::to_string(n++));
    block_->CurrentTypeCode = c.type;
    block_->SaveTargetId = c.target;
    block_->TargetCompression = c.placeable;
    int mode = 0;
    ASSERT_EQ(MyConvertImage(c.source, target, true, &mode, 0, false, 0, true, 0), kConvertDone) << c.name;
    const std::string written = target + (c.target == kWmfTarget ? ".wmf" : ".emf");
    if (!c.sameBytesAs.empty()) {
      EXPECT_EQ(hgtest::ReadFile(written), hgtest::ReadFile(c.sameBytesAs)) << c.name;
    }
    if (c.type != 201) {
      ExpectScene(Render(written, c.renderAs, 400, 200), 400, 200, c.name, c.probes);
    } else {
      const std::vector<std::uint32_t> pixels = Render(written, c.renderAs, 100, 50);
      ASSERT_EQ(pixels.size(), 5000u) << c.name;
      EXPECT_TRUE(Near(pixels[25 * 100 + 25], kRed)) << c.name;
      EXPECT_TRUE(Near(pixels[25 * 100 + 75], kBlue)) << c.name;
    }
  }
  // A clipboard file of text has no drawing: nothing is written.
  block_->CurrentTypeCode = kClipboardFileType;
  block_->SaveTargetId = kEmfTarget;
  int mode = 0;
  EXPECT_EQ(MyConvertImage(Fixture("text.clp"), Path("text"), true, &mode, 0, false, 0, true, 0), kConvertFailed);
  EXPECT_FALSE(std::filesystem::exists(Path("text.emf")));
}

TEST_F(MetafileTest, DamagedFilesStopWhereTheDamageIsAndKeepWhatCameBefore) {
  const std::string wmf = hgtest::ReadFile(Fixture("shapes.wmf"));
  const std::string emf = hgtest::ReadFile(Fixture("shapes.emf"));
  // Every cut reads without fault; a cut file is never complete.
  for (std::size_t size = 0; size < wmf.size(); ++size) {
    const auto read = ReadWmfRecords(std::string_view(wmf).substr(0, size));
    if (read) {
      EXPECT_FALSE(read->complete) << size;
    }
  }
  for (std::size_t size = 0; size < emf.size(); ++size) {
    const auto read = ReadEmfRecords(std::string_view(emf).substr(0, size));
    if (read) {
      EXPECT_FALSE(read->complete) << size;
    }
  }
  // The ellipse's brush selected from a slot past the table: the rectangle before it is drawn,
  // nothing after it.
  std::string bad = wmf;
  const std::string selectHollow("\x04\x00\x00\x00\x2D\x01\x03\x00", 8);
  const std::size_t at = bad.find(selectHollow);
  ASSERT_NE(at, std::string::npos);
  bad[at + 6] = 9;
  const auto read = ReadWmfRecords(bad);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->complete);
  const std::vector<std::uint32_t> pixels = Render(Put("bad.wmf", bad), kWmfType, 400, 200);
  ASSERT_EQ(pixels.size(), 400u * 200);
  EXPECT_TRUE(Near(pixels[60 * 400 + 100], kRed));
  EXPECT_TRUE(Near(pixels[160 * 400 + 100], kWhite)) << "the triangle comes after the damage";
  // A polygon whose count runs past its record, and a record longer than the file.
  for (const auto& [find, replace] : {std::pair{std::string("\x24\x03\x03\x00", 4), std::string("\x24\x03\xFF\x7F", 4)},
                                      std::pair{std::string("\x07\x00\x00\x00\x1B\x04", 6), std::string("\xFF\xFF\x00\x00\x1B\x04", 6)}}) {
    std::string damaged = wmf;
    const std::size_t where = damaged.find(find);
    ASSERT_NE(where, std::string::npos);
    damaged.replace(where, replace.size(), replace);
    const auto result = ReadWmfRecords(damaged);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->complete);
  }
}

TEST_F(MetafileTest, PreviewLoadingAsksTheAreaAndCancelLeavesNothing) {
  block_->CurrentTypeCode = kWmfType;
  EXPECT_EQ(CreateImageFromFile(Fixture("placeable.wmf")), 1);
  ASSERT_NE(block_->WorkBitmap, nullptr);
  platform::BITMAP bitmap;
  ASSERT_NE(platform::GetObject(block_->WorkBitmap, sizeof bitmap, &bitmap), 0);
  EXPECT_EQ(bitmap.bmWidth, 300);
  EXPECT_EQ(bitmap.bmHeight, 150);
  answers_.cancel = true;
  EXPECT_EQ(CreateImageFromFile(Fixture("shapes.emf")), 1);
  EXPECT_EQ(block_->WorkBitmap, nullptr);
  // A clipboard file's picture needs no size.
  block_->CurrentTypeCode = kClipboardFileType;
  EXPECT_EQ(CreateImageFromFile(Fixture("bitmap.clp")), 1);
  EXPECT_NE(block_->WorkDib, nullptr);
}

TEST_F(MetafileTest, ClipboardGetsEachKindAsItsOwnFormat) {
  const auto copy = [&](const std::string& file, std::uint16_t type) {
    block_->CurrentTypeCode = type;
    EXPECT_EQ(MyClipFile(file), 1) << file;
    return platform::ClipboardFormats();
  };
  // A Windows metafile: a picture block at the screen's size in 0.01 mm (1024 x 768 at 96 dpi).
  EXPECT_EQ(copy(Fixture("placeable.wmf"), kWmfType), std::vector<platform::UINT>{platform::CF_METAFILEPICT});
  const auto picture = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_METAFILEPICT));
  const auto* fields = static_cast<const std::int32_t*>(platform::GlobalLock(picture));
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields[0], platform::MM_ANISOTROPIC);
  EXPECT_EQ(fields[1], 27093);
  EXPECT_EQ(fields[2], 20320);
  platform::GlobalUnlock(picture);
  EXPECT_FALSE(platform::MetaFileRecords(MetafilePictHandle(picture)).empty());

  EXPECT_EQ(copy(Fixture("shapes.emf"), kEmfType), std::vector<platform::UINT>{platform::CF_ENHMETAFILE});
  EXPECT_EQ(copy(Fixture("bitmap.clp"), kClipboardFileType), std::vector<platform::UINT>{platform::CF_DIB});
  EXPECT_EQ(copy(Fixture("text.clp"), kClipboardFileType), std::vector<platform::UINT>{platform::CF_TEXT});
  EXPECT_STREQ(static_cast<const char*>(platform::GlobalLock(static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT)))),
               "Hello from the clipboard\r");
  EXPECT_EQ(block_->OutputFilePath[0], '\0');
  // An add-on drawing without a filter puts nothing.
  block_->CurrentTypeCode = 85;
  EXPECT_EQ(MyClipFile(Fixture("shapes.wmf")), 0);
  EXPECT_EQ(GetWmfFromFilter(Fixture("shapes.wmf")), nullptr);
}

TEST_F(MetafileTest, PreviewCopyTakesWhatTheWindowShows) {
  const platform::HWND window = platform::CreateMessageTarget(
      [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
  PreviewState* state = AttachPreviewState(window);
  ASSERT_NE(state, nullptr);
  // A shown picture: a copy goes to the clipboard, the preview keeps its own.
  PaletteColors table{EntryOf(255, 0, 0), EntryOf(0, 0, 255)};
  ScopedDib shown(MakeDib(2, 1, 8, table, [](LONG x, LONG) { return DWORD(x); }));
  state->TypeCode = 201;
  state->DisplayKind = kDisplayPackedDib;
  state->ContentDib = shown.get();
  EXPECT_EQ(MyPreviewClip(window), 1);
  EXPECT_EQ(platform::ClipboardFormats(), (std::vector<platform::UINT>{platform::CF_PALETTE, platform::CF_DIB}));
  EXPECT_NE(platform::GetClipboardData(platform::CF_DIB), shown.get());
  EXPECT_EQ(PictureColors(shown.get()), (std::vector<std::uint32_t>{kRed, kBlue}));

  // A metafile preview copies its file.
  state->TypeCode = kEmfType;
  state->DisplayKind = kDisplayMetafile;
  state->ContentHandle = nullptr;
  std::snprintf(state->PreviewPath, sizeof state->PreviewPath, "%s", Fixture("shapes.emf").c_str());
  EXPECT_EQ(MyPreviewClip(window), 1);
  EXPECT_EQ(platform::ClipboardFormats(), std::vector<platform::UINT>{platform::CF_ENHMETAFILE});

  // Rich text: everything when nothing is selected, else the selection only.
  const platform::HWND edit = platform::CreateHeadlessRichEdit();
  const char* text = "first line\nsecond";
  platform::SendMessage(edit, platform::WM_SETTEXT, 0, reinterpret_cast<platform::LPARAM>(text));
  state->TypeCode = 306;
  state->DisplayKind = kDisplayRichEdit;
  state->ContentWindow = edit;
  const auto clipboardText = [] {
    const auto handle = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT));
    const std::string copied = handle != nullptr ? static_cast<const char*>(platform::GlobalLock(handle)) : "<none>";
    platform::GlobalUnlock(handle);
    return copied;
  };
  EXPECT_EQ(MyPreviewClip(window), 1);
  EXPECT_EQ(clipboardText(), text);
  platform::CHARRANGE word{6, 10};
  platform::SendMessage(edit, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LPARAM>(&word));
  EXPECT_EQ(MyPreviewClip(window), 1);
  EXPECT_EQ(clipboardText(), "line");
  platform::DestroyMessageTarget(edit);
  state->ContentWindow = 0;

  // Nothing shown, nothing put.
  state->TypeCode = 0;
  state->DisplayKind = kDisplayPainted;
  EXPECT_EQ(MyPreviewClip(window), 0);
  FreePreviewState(window);
  platform::DestroyMessageTarget(window);
}

}  // namespace
}  // namespace lanvik32
