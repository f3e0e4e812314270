// Loading any picture by type code, its information, and saving and converting pictures, with
// the files read back by netpbm and libjpeg's own tools.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/clipboard_copy.h"
#include "lanvik32/image/icon_file.h"
#include "lanvik32/image/picture_dialogs.h"
#include "lanvik32/image/picture_loading.h"
#include "lanvik32/image/picture_saving.h"
#include "lanvik32/image/tests/codec_test_support.h"
#include "platform/base/file_attributes.h"
#include "platform/draw/device_context.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/palettes.h"
#include "platform/kernel/clipboard.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

// Eleven is no multiple of four, so 8-bit DIB rows carry a padding byte, and a writer that mistook
// the row length would shift the picture.
constexpr int kWidth = 11;
constexpr int kHeight = 6;

// Answers the library's questions from a script and notes what was asked.
class ScriptedDialogs : public PictureDialogs {
 public:
  // The texts typed into the frame dialog, in order. Each is used up when offered, whether it is
  // accepted or not.
  std::deque<std::string> frameTexts;
  std::deque<int> replaceAnswers;
  // Every question is kept, so a test can check both that the library asked and that it did not.
  std::vector<ReplaceQuestion> replaceQuestions;
  std::string areaWidthShown, areaHeightShown;
  // The row picked in the size list; -1 stands for no selection.
  int sizeChosen = -1;
  bool cancel = false;

  bool AskAreaSize(std::string& width, std::string& height) override {
    // Notes the proposed size and leaves it as it is, so the library gets back exactly what it
    // offered, as if the user had only pressed OK.
    areaWidthShown = width;
    areaHeightShown = height;
    return !cancel;
  }
  bool AskFrameNumber(const std::function<bool(const std::string&)>& accept) override {
    // A refused text is followed by the next one, like a dialog that stays open after an error.
    // Running out of texts counts as Cancel.
    while (!frameTexts.empty()) {
      const std::string text = frameTexts.front();
      frameTexts.pop_front();
      if (accept(text)) return true;
    }
    return false;
  }
  bool ChooseSize(const std::vector<std::string>&, int& chosen) override {
    chosen = sizeChosen;
    return !cancel;
  }
  int ConfirmReplace(const ReplaceQuestion& question) override {
    replaceQuestions.push_back(question);
    // With no answer scripted the reply is No, so an unexpected question cannot overwrite a file;
    // it still shows up in replaceQuestions.
    const int answer = replaceAnswers.empty() ? kReplaceNo : replaceAnswers.front();
    if (!replaceAnswers.empty()) replaceAnswers.pop_front();
    return answer;
  }
};

class PictureOutputTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    // The library is handed a pointer to a member of this fixture, so TearDown has to take it back
    // before the fixture is destroyed.
    SetPictureDialogs(&dialogs_);
    block_ = SettingsBlock();
    // Four colours spread over the picture: every writer keeps them exactly.
    PaletteColors table(256, EntryOf(0, 0, 0));
    table[1] = EntryOf(200, 30, 40);
    table[2] = EntryOf(10, 180, 90);
    table[3] = EntryOf(250, 250, 250);
    // The index (x + 2y) % 4 uses only the first four of 256 entries: row 0 runs 0, 1, 2, 3 and
    // row 1 starts at 2. Neighbouring rows differ, so swapped or shifted rows are noticed.
    picture_ = ScopedDib(MakeDib(kWidth, kHeight, 8, table, [](LONG x, LONG y) { return DWORD((x + 2 * y) % 4); }));
    source_ = Path("source.bmp");
    ASSERT_EQ(WriteBmpFile(picture_.get(), source_), 1);
  }
  void TearDown() override {
    // The work image goes first, while the library is still attached; the base class ends the
    // rest.
    ReleaseWorkImage();
    SetPictureDialogs(nullptr);
    CodecTest::TearDown();
  }
  // Converts the source BMP to the target as the preview does: loaded, own depth kept.
  int Convert(unsigned targetId, const std::string& target, int* mode, int flags = kKeepOwnDepth) {
    // Set anew on each call because the tests change the block between conversions. `mode` is read
    // and written: it carries the answer about replacing files from one conversion of a series to
    // the next. With flags 0 the depth comes from the block's TargetBitDepth instead of the
    // source.
    block_->CurrentTypeCode = 201;
    block_->SaveTargetId = targetId;
    block_->TargetCompression = 0;
    return MyConvertImage(source_, target, true, mode, flags, false, 0, true, 0);
  }

  ScriptedDialogs dialogs_;
  ViewerSettingsBlock* block_ = nullptr;
  ScopedDib picture_;
  std::string source_;
};

TEST_F(PictureOutputTest, LoadsAndDescribesEachPictureTypeByCode) {
  Need({"ppmtopcx", "ppmtotga", "ppmtogif", "pnmtopng", "pnmtotiff", "cjpeg"});
  const std::string ppm = Put("p.ppm", MakePpm(kWidth, kHeight, [](int x, int y) { return PaletteColor(x, y, kWidth, 4); }));
  const struct {
    int code;
    const char* name;
    const char* maker;
    // What GetImageInfo is to return: 1 when it described the file, 0 when the type has no
    // information reader.
    int infoResult;
  } cases[] = {
      {201, "p.bmp", "ppmtobmp", 1},   {202, "p.gif", "ppmtogif", 1},   {203, "p.jpg", "cjpeg", 1},
      {205, "p.pcx", "ppmtopcx -8bit", 1},   {207, "p.tga", "ppmtotga", 1},   {208, "p.tif", "pnmtotiff", 1},
      {209, "p.png", "pnmtopng", 0},  // PNG has no information reader: the preview decodes it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Path(c.name);
    Run(std::string(c.maker) + " " + ppm + " > " + file);
    // The type code alone tells the library which reader to use, so it has to be set before both
    // the load and the information call.
    block_->CurrentTypeCode = static_cast<std::uint16_t>(c.code);
    ASSERT_EQ(CreateImageFromFile(file), 1);
    ASSERT_NE(block_->WorkDib, nullptr);
    EXPECT_EQ(LayoutOf(block_->WorkDib).width, kWidth);
    EXPECT_EQ(LayoutOf(block_->WorkDib).height, kHeight);
    EXPECT_STREQ(block_->CurrentFilePath, file.c_str());
    ViewerImageInfo info{};
    EXPECT_EQ(GetImageInfo(file, &info), c.infoResult);
    // Holds for the PNG row too: the field is set to -1 even when the call returns 0.
    EXPECT_EQ(info.ImageInfoUnused[0], -1);
    // Without an information reader there is no size to compare.
    if (c.infoResult == 1) {
      EXPECT_EQ(info.ImageWidth, unsigned(kWidth));
      EXPECT_EQ(info.ImageHeight, unsigned(kHeight));
    }
  }

  // Empty path, an unopenable FLI file, an unknown code: nothing handled, the slots stay empty.
  block_->CurrentTypeCode = 201;
  // Loads a good picture first, so that the empty path after it is seen to drop the earlier image
  // and not merely to leave an empty slot empty.
  ASSERT_EQ(CreateImageFromFile(Path("p.bmp")), 1);
  EXPECT_EQ(CreateImageFromFile(""), 0);
  EXPECT_EQ(block_->WorkDib, nullptr);
  block_->CurrentTypeCode = 101;
  EXPECT_EQ(CreateImageFromFile(Path("missing.fli")), 0);
  block_->CurrentTypeCode = 999;
  EXPECT_EQ(CreateImageFromFile(Path("p.bmp")), 0);
  ViewerImageInfo info{};
  EXPECT_EQ(GetImageInfo("", &info), 0);
  block_->CurrentTypeCode = 201;
  EXPECT_EQ(GetImageInfo(Path("missing.bmp"), &info), 0);

  // A damaged file is handled: 1, and nothing loaded.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  block_->CurrentTypeCode = 201;
  // The result says that the type was handled, not that a picture came out of it. A caller has to
  // look at WorkDib as well.
  EXPECT_EQ(CreateImageFromFile(Put("bad.bmp", "BM not a picture")), 1);
  EXPECT_EQ(block_->WorkDib, nullptr);

  // Photo CD: a fixed description without reading the file.
  block_->CurrentTypeCode = 204;
  // The file passed here is an 11 x 6 BMP, yet the answer is 24 bits and 2^24 = 16,777,216
  // colours, which shows that the description does not come from the file.
  EXPECT_EQ(GetImageInfo(Path("p.bmp"), &info), 1);
  EXPECT_EQ(info.ImageColorCount, 16777216u);
  EXPECT_EQ(block_->ImageBitDepth, 24);
}

TEST_F(PictureOutputTest, IconsAndCursorsAreDescribedAndCursorsOfIconTypeRefused) {
  const std::string ico = hgtest::ReadFile(hgtest::DataPath("first.ico"));
  std::string cursor = ico;
  cursor[2] = 2;  // the directory's type: a cursor, with hot spot (planes, bits) 1, 32
  const std::string curPath = Put("c.cur", cursor);

  block_->CurrentTypeCode = 1;
  ViewerImageInfo icon{};
  ASSERT_EQ(GetImageInfo(hgtest::DataPath("first.ico"), &icon), 1);
  EXPECT_GT(icon.ImageWidth, 0u);
  // The colour count follows from the depth: 4 bits give 16, 8 bits give 256.
  EXPECT_EQ(icon.ImageColorCount, 1u << block_->ImageBitDepth);
  block_->CurrentTypeCode = 2;
  ViewerImageInfo cur{};
  ASSERT_EQ(GetImageInfo(curPath, &cur), 1);
  // Only the type byte was changed, so the cursor must come out with the icon's size.
  EXPECT_EQ(cur.ImageWidth, icon.ImageWidth);
  EXPECT_EQ(cur.ImageHeight, icon.ImageHeight);

  EXPECT_TRUE(ReadCursorImage(cursor));
  EXPECT_FALSE(ReadCursorImage(ico)) << "an icon directory is no cursor";
  // The type code is still 2, for cursors, so a file whose directory says icon is refused here
  // although the same file was described under code 1.
  EXPECT_EQ(GetImageInfo(hgtest::DataPath("first.ico"), &cur), 0);
  std::string reserved = cursor;
  // The directory's header takes 6 bytes, and byte 3 of the entry after it is reserved and must be
  // zero.
  reserved[6 + 3] = 1;
  EXPECT_FALSE(ReadCursorImage(reserved));
  // The header and one entry need 6 + 16 = 22 bytes; 20 cut the entry short.
  EXPECT_FALSE(ReadCursorImage(cursor.substr(0, 20)));
}

TEST_F(PictureOutputTest, EnterFrameAcceptsTheLargestAndRefusesOneMoreStayingOpen) {
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  // Only one message is scripted: 8 is over the limit of 7 and brings it up, then 7 is accepted
  // without another.
  prompter->AnswerMessageBox(platform::IDOK, "Maximum number is 7!");
  dialogs_.frameTexts = {"8", "7"};
  EXPECT_EQ(ShowEnterFrameDialog(7), 1);
  EXPECT_EQ(block_->WorkPosition, 7u);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  ASSERT_EQ(prompter->Asked().size(), 1u);
  EXPECT_NE(prompter->Asked()[0].summary.find("Lanvik.dll"), std::string::npos);

  // With no text left the scripted dialog answers as if cancelled, and the function returns 0.
  dialogs_.frameTexts = {};
  EXPECT_EQ(ShowEnterFrameDialog(7), 0) << "Cancel";

  // "Define Area Size" opened at 0 x 0 shows the screen's size; its answer is the render size.
  block_->PreviewAreaWidth = 0;
  block_->PreviewAreaHeight = 0;
  const platform::HDC screen = platform::GetDC(0);
  // The expected width is asked of the screen itself, so the test holds whatever the display's
  // size.
  const int width = platform::GetDeviceCaps(screen, platform::HORZRES);
  platform::ReleaseDC(0, screen);
  ASSERT_EQ(ShowAreaSizeDialog(), 1);
  EXPECT_EQ(dialogs_.areaWidthShown, std::to_string(width));
  EXPECT_EQ(block_->SourceWidth, unsigned(width));

  dialogs_.sizeChosen = 3;
  ASSERT_EQ(ShowSelectSizeDialog(), 1);
  // The list counts from zero and the stored resolution from one: row 3 becomes 4.
  EXPECT_EQ(block_->PcdResolution, 4u);
  dialogs_.sizeChosen = -1;
  ASSERT_EQ(ShowSelectSizeDialog(), 1);
  EXPECT_EQ(block_->PcdResolution, 1u) << "no selection counts as the first";
}

TEST_F(PictureOutputTest, EveryTargetIsWrittenAndReadBackByItsPeer) {
  Need({"bmptopnm", "giftopnm", "djpeg", "pcxtoppm", "tgatoppm", "tifftopnm", "pngtopnm"});
  // The colours of the picture in memory, against which the lossless files are compared.
  const std::vector<std::uint32_t> colors = PictureColors(picture_.get());
  const struct {
    unsigned target;
    const char* name;
    // The name expected on disk. For targets 0 to 9 the library has to add the extension; the last
    // case already has it and must not get it twice.
    const char* written;
    const char* peer;
  } cases[] = {
      {0, "out", "out.bmp", "bmptopnm"},  {1, "out", "out.dib", "bmptopnm"},  {2, "out", "out.rle", "bmptopnm"},
      {3, "out", "out.gif", "giftopnm"},  {4, "out", "out.jpg", "djpeg"},     {5, "out", "out.pcx", "pcxtoppm"},
      {6, "out", "out.tga", "tgatoppm"},  {7, "out", "out.tif", "tifftopnm"}, {8, "out", "out.wmf", nullptr},
      {9, "out", "out.emf", nullptr},     {10, "out.png", "out.png", "pngtopnm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Reset for every case and set to Yes to All, so that no replace question can come between.
    int mode = kReplaceYesToAll;
    const int result = Convert(c.target, Path(c.name), &mode);
    if (c.peer == nullptr) {
      // Metafiles hold the picture; metafiles_test.cpp reads them back.
      EXPECT_EQ(result, kConvertDone);
      continue;
    }
    ASSERT_EQ(result, kConvertDone);
    EXPECT_STREQ(block_->CurrentFilePath, Path(c.written).c_str());
    const std::vector<std::uint32_t> shown = PeerShows(std::string(c.peer) + " " + Path(c.written));
    if (c.target == 2) {
      // Byte 30 is the low byte of the compression field: 14 bytes of file header plus 16 into the
      // information header. 1 is RLE8.
      EXPECT_EQ(hgtest::ReadFile(Path(c.written))[30], 1) << "run-length compressed (RLE8)";
    }
    if (c.target == 4) {
      EXPECT_EQ(shown.size(), colors.size()) << "JPEG is lossy: the size only";
    } else {
      EXPECT_EQ(shown, colors);
    }
  }

  // TIFF keeps deep pixels in red, green, blue order.
  block_->TargetBitDepth = 24;
  block_->SaveTargetId = 7;
  block_->CurrentTypeCode = 201;
  int mode = kReplaceYesToAll;
  // With flags 0 the target depth of 24 applies to an 8-bit source. If red and blue were swapped,
  // colour 200, 30, 40 would read back as 40, 30, 200.
  ASSERT_EQ(MyConvertImage(source_, Path("deep"), true, &mode, 0, false, 0, true, 0), kConvertDone);
  EXPECT_EQ(PeerShows("tifftopnm " + Path("deep.tif")), colors);
}

TEST_F(PictureOutputTest, ExtensionsAndReplaceAnswers) {
  // ".gif" appended, ".GIF" kept as the caller spelled it.
  int mode = kReplaceYes;
  ASSERT_EQ(Convert(3, Path("named"), &mode), kConvertDone);
  EXPECT_STREQ(block_->CurrentFilePath, Path("named.gif").c_str());
  ASSERT_EQ(Convert(3, Path("SHOUT.GIF"), &mode), kConvertDone);
  EXPECT_STREQ(block_->CurrentFilePath, Path("SHOUT.GIF").c_str());
  EXPECT_EQ(WithExtension("/a.gif/b", ".gif"), "/a.gif/b.gif") << "the file name counts, not the folder";
  // Neither target existed before, so there was nothing to ask about.
  EXPECT_TRUE(dialogs_.replaceQuestions.empty());

  const std::string kept = Path("named.gif");
  // The bytes of the file as first written, at the source's own 8 bits. Each case below is
  // measured against them.
  const std::string before = hgtest::ReadFile(kept);
  const struct {
    int answer;
    int result;
    int mode;
    unsigned cancelled;
    bool replaced;
  } cases[] = {
      {kReplaceNo, kConvertSkipped, kReplaceNo, 0, false},
      {kReplaceCancel, kConvertCancelled, kReplaceCancel, 1, false},
      {kReplaceYes, kConvertDone, kReplaceYes, 0, true},
      {kReplaceYesToAll, kConvertDone, kReplaceYesToAll, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // The cases that replace the file change it, so every round starts again from the first
    // version.
    hgtest::WriteFile(kept, before);
    block_->ReplaceCancelled = 0;
    dialogs_.replaceQuestions.clear();
    dialogs_.replaceAnswers = {c.answer};
    // Plain Yes makes the library ask; the answer given then ends up in this variable, as the next
    // checks show.
    int series = kReplaceYes;
    block_->TargetBitDepth = 4;  // differs from the kept file when written
    EXPECT_EQ(Convert(3, Path("named"), &series, 0), c.result);
    EXPECT_EQ(series, c.mode);
    EXPECT_EQ(block_->ReplaceCancelled, c.cancelled);
    ASSERT_EQ(dialogs_.replaceQuestions.size(), 1u);
    EXPECT_EQ(dialogs_.replaceQuestions[0].targetPath, kept);
    EXPECT_EQ(dialogs_.replaceQuestions[0].sourcePath, source_);
    // The blanks on both sides make the number match as a whole: a size of 123 is not found inside
    // 5123.
    EXPECT_NE(dialogs_.replaceQuestions[0].targetDetails.find(" " + std::to_string(before.size()) + " bytes "),
              std::string::npos);
    // Yes and Yes to All must change the bytes, and No and Cancel must leave them. The 4-bit depth
    // set above makes a rewritten file differ.
    EXPECT_EQ(hgtest::ReadFile(kept) != before, c.replaced);
    if (c.result == kConvertSkipped) {
      EXPECT_EQ(block_->WorkDib, nullptr);
    }
    // After "Yes to All" the next conversion of the series does not ask.
    if (c.mode == kReplaceYesToAll) {
      // `series` now holds Yes to All, and the count of questions stays at one though the file
      // exists.
      EXPECT_EQ(Convert(3, Path("named"), &series), kConvertDone);
      EXPECT_EQ(dialogs_.replaceQuestions.size(), 1u);
    }
  }
}

TEST_F(PictureOutputTest, WriterChoicesAndRefusals) {
  // A 256-colour picture of two colours with flag 0x10 is written as a 1-bit file.
  int mode = kReplaceYesToAll;
  // The source uses four of its 256 colours. One bit holds only two, so the smallest depth that
  // fits here is 4.
  ASSERT_EQ(Convert(0, Path("two"), &mode, kSmallestDepth), kConvertDone);
  ScopedDib two(ReadBmpFile(Path("two.bmp")));
  ASSERT_TRUE(two);
  EXPECT_EQ(LayoutOf(two.get()).bitCount, 4) << "four colours need four bits";
  PaletteColors table(256, EntryOf(0, 0, 0));
  table[1] = EntryOf(255, 255, 255);
  ScopedDib bilevel(MakeDib(kWidth, kHeight, 8, table, [](LONG x, LONG) { return DWORD(x % 2); }));
  // Overwrites the source file with a picture of two colours, which the next conversion then reads
  // and stores at 1 bit.
  ASSERT_EQ(WriteBmpFile(bilevel.get(), source_), 1);
  ASSERT_EQ(Convert(0, Path("one"), &mode, kSmallestDepth), kConvertDone);
  ScopedDib one(ReadBmpFile(Path("one.bmp")));
  ASSERT_TRUE(one);
  EXPECT_EQ(LayoutOf(one.get()).bitCount, 1);

  // An add-on target without an add-on table writes nothing and says so.
  block_->SaveTargetId = 11;
  EXPECT_EQ(FFileWriteDIB(Path("addon.out"), picture_.get()), 0);
  // A refused target must not leave even an empty file behind.
  EXPECT_EQ(platform::GetFileAttributes(Path("addon.out")), platform::INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(FFileWriteDIB(Path("none.bmp"), nullptr), 0);

  // A failed writer names the failure and leaves the old file: GIF takes no 24-bit picture.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Error writing file!");
  // An existing file stands in the way on purpose: a writer that truncated the target before it
  // checked the depth would lose these bytes.
  const std::string old = Put("old.gif", "old bytes");
  block_->SaveTargetId = 3;
  ScopedDib deep(MakeDib(kWidth, kHeight, 24, {}, [](LONG x, LONG y) { return Pattern(x, y, 24); }));
  EXPECT_EQ(FFileWriteDIB(old, deep.get()), 0);
  EXPECT_EQ(hgtest::ReadFile(old), "old bytes");
  EXPECT_EQ(prompter->PendingAnswers(), 0u);

  // A program's icon group becomes an .ico file; asked before the second replaces it.
  int series = kReplaceYes;
  // The target has no extension and gets .ico. Nothing is there yet, so no question is asked
  // although the mode is plain Yes.
  ASSERT_EQ(MyConvertIconFile(hgtest::DataPath("icons-pe32.exe"), Path("app"), &series), kConvertDone);
  IconFile* set = ReadIcoFile(Path("app.ico"));
  ASSERT_NE(set, nullptr);
  EXPECT_GT(set->imageCount, 0);
  // ReadIcoFile hands over the set, and the caller has to free it.
  FreeIconFile(set);
  dialogs_.replaceAnswers = {kReplaceNo};
  dialogs_.replaceQuestions.clear();
  EXPECT_EQ(MyConvertIconFile(hgtest::DataPath("icons-pe32.exe"), Path("app.ico"), &series), kConvertSkipped);
  EXPECT_EQ(dialogs_.replaceQuestions.size(), 1u);
  // The answer No has been written back into the caller's mode.
  EXPECT_EQ(series, kReplaceNo);

  // Nothing loaded: nothing to convert.
  block_->CurrentTypeCode = 201;
  EXPECT_EQ(MyConvertImage(Path("missing.bmp"), Path("x"), true, &mode, 0, false, 0, true, 0), kConvertFailed);
}

TEST_F(PictureOutputTest, CopiesPicturesWithTheirPaletteAndFilesAsText) {
  // An 8-bit picture: its own colour table as the palette, the picture as it was loaded.
  block_->CurrentTypeCode = 201;
  ASSERT_EQ(MyClipFile(source_), 1);
  // The order counts in this comparison: the palette is placed before the picture.
  EXPECT_EQ(platform::ClipboardFormats(), (std::vector<platform::UINT>{platform::CF_PALETTE, platform::CF_DIB}));
  const auto dib = static_cast<HGLOBAL>(platform::GetClipboardData(platform::CF_DIB));
  EXPECT_EQ(PictureColors(dib), PictureColors(picture_.get()));
  const auto palette = static_cast<platform::HPALETTE>(platform::GetClipboardData(platform::CF_PALETTE));
  std::vector<PALETTEENTRY> entries(256);
  ASSERT_EQ(platform::GetPaletteEntries(palette, 0, 256, entries.data()), 256u);
  EXPECT_EQ(entries[1].peRed, 200);
  EXPECT_EQ(entries[2].peGreen, 180);
  // The clipboard owns the handle from here on. Were it still in the block, ReleaseWorkImage in
  // TearDown would free memory that is no longer the library's.
  EXPECT_EQ(block_->WorkDib, nullptr) << "the picture is the clipboard's now";

  // A 24-bit picture gets a palette of its colours made for it, of the size the program keeps.
  block_->PaletteColorCount = 256;
  ScopedDib deep(MakeDib(kWidth, kHeight, 24, {}, [](LONG x, LONG y) { return Pattern(x, y, 24); }));
  ASSERT_EQ(WriteBmpFile(deep.get(), Path("deep.bmp")), 1);
  ASSERT_EQ(MyClipFile(Path("deep.bmp")), 1);
  EXPECT_TRUE(platform::IsClipboardFormatAvailable(platform::CF_PALETTE));
  // The palette only accompanies the picture; the 24-bit pixels are not reduced to it.
  EXPECT_EQ(PictureColors(static_cast<HGLOBAL>(platform::GetClipboardData(platform::CF_DIB))), PictureColors(deep.get()));

  // Ten bytes of text: nine characters and the terminating zero; zero bytes arrive as blanks.
  block_->CurrentTypeCode = 0;
  // Of ab, zero, defghij the last byte gives way to the terminator and the zero in the middle
  // becomes a blank, which leaves "ab defghi".
  ASSERT_EQ(MyClipFile(Put("ten.txt", std::string("ab\0defghij", 10))), 1);
  EXPECT_EQ(platform::ClipboardFormats(), (std::vector<platform::UINT>{platform::CF_TEXT}));
  const auto text = static_cast<HGLOBAL>(platform::GetClipboardData(platform::CF_TEXT));
  EXPECT_STREQ(static_cast<const char*>(platform::GlobalLock(text)), "ab defghi");
  platform::GlobalUnlock(text);
  // The size counts the whole file, including the byte that was dropped from the text.
  EXPECT_EQ(block_->LoadedFileSize, 10u);

  // An empty file has no buffer to fill: 483, and the clipboard keeps what it held.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Couldn't allocate memory!");
  EXPECT_EQ(CopyTextFileToClipboard(Put("empty.txt", "")), 0);
  // The very same handle as before: the failure came before the clipboard was emptied.
  EXPECT_EQ(platform::GetClipboardData(platform::CF_TEXT), text);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(CopyTextFileToClipboard(Path("missing.txt")), 0);
}

}  // namespace
}  // namespace lanvik32
