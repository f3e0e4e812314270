// Picture printing on a printer the test owns (documents kept as PDF files and read back with
// pdfinfo), the print rectangle of each fit mode, the "PRINTING" window's Cancel, and the
// text-file checks of the text printers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/preview_state_window.h"
#include "hgtest/test_root.h"
#include "lanvik32/image/bmp_file.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"
#include "lanvik32/print/picture_printing.h"
#include "lanvik32/print/print_rect.h"
#include "lanvik32/print/text_file_checks.h"
#include "lanvik32/print/text_printing.h"
#include "platform/base/path_map.h"
#include "platform/base/state_root.h"
#include "platform/base/temp_names.h"
#include "platform/draw/printing.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/window_handles.h"
#include "platform/ui/scripted_prompter.h"

namespace lanvik32 {
namespace {

// Records what the print code tells its window and can press Cancel at a chosen Serve call. Since
// serves is never reset, tests arm it with the current count, which cancels at the next call.
// Separate counts of Open and Close let a test check that the window is opened and closed once for
// a whole job.
class ScriptedPrintingWindow : public PrintingWindow {
 public:
  int cancelAtServe = -1;  // the Serve call at which the user presses Cancel
  int serves = 0;
  std::string title, printer;
  int opened = 0, closed = 0;
  void Open(const std::string& t, const std::string& p) override {
    title = t;
    printer = p;
    ++opened;
  }
  void ShowStatus(const std::string&) override {}
  void Serve() override {
    if (serves++ == cancelAtServe) CancelPrinting();
  }
  void Close() override { ++closed; }
};

// Sets up the library with a printer that writes PDF files into a fresh folder, and a small tall
// picture. The fixture owns picture_ and frees it in TearDown, so a test may lend the handle out
// but must not leave it with an owner that frees it as well.
class PicturePrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(LANVIK32Init(nullptr), nullptr);
    block_ = SettingsBlock();
    std::filesystem::create_directories(platform::UserConfigDir());
    spool_ = hgtest::MakeTempDir("spool");
    platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool_));
    SetPrintingWindow(&window_);
    // At 24 bits a pixel each pixel takes three bytes, which the animation test relies on when it
    // paints the frame.
    picture_ = NewDib(30, 60, 24, 0);
  }
  void TearDown() override {
    FreeDib(picture_);
    // Clears the library's pointer to window_ before the fixture that contains it goes away.
    SetPrintingWindow(nullptr);
    platform::SetPrintSpooler(nullptr);
    DetachLibrary();
  }
  int Documents() const {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(spool_))
      count += entry.path().extension() == ".pdf" ? 1 : 0;
    return count;
  }

  ViewerSettingsBlock* block_ = nullptr;
  std::string spool_;
  ScriptedPrintingWindow window_;
  HGLOBAL picture_ = nullptr;
};

TEST(PrintRect, EachFitModeOnAPage) {
  // 300 dpi, 2400 x 3000 printable pixels: h = 150, g = 200.
  const PrinterPage page{300, 300, 2400, 3000};
  // The order is left, top, right, bottom, as the margins case shows: at 300 dpi they become 300,
  // 150, 75 and 450 pixels, measured from the edges of the 2400 x 3000 page.
  const PrintMarginsInches margins{1.0f, 0.5f, 0.25f, 1.5f};
  // Apart from the margins mode, each rectangle starts at (150, 200). Best fit and stretch work
  // within the same border on the far sides, so they have 2400 - 2 * 150 = 2100 by 3000 - 2 * 200
  // = 2600 pixels to fill.
  const struct {
    int mode, width, height;
    platform::RECT expected;
  } cases[] = {
      // A tall picture fills the printable height and keeps its proportions: 150 + 100 * 2600 / 400.
      {kPrintBestFit, 100, 400, {150, 200, 800, 2800}},
      // A wide one fills the width: 200 + 2100 * 100 / 400.
      {kPrintBestFit, 400, 100, {150, 200, 2250, 725}},
      {kPrintStretch, 400, 100, {150, 200, 2250, 2800}},
      {kPrintScale, 40, 10, {150, 200, 150 + 40 * 3, 200 + 10 * 2}},
      {kPrintMargins, 40, 10, {300, 150, 2400 - 75, 3000 - 450}},
  };
  for (const auto& c : cases) {
    // The factors 3 and 2 are passed for each mode, but only the scale mode may use them: 40 x 10
    // becomes 120 x 20 there, while the other expected rectangles do not depend on them.
    const platform::RECT r = ComputePrintImageRect(page, margins, c.mode, c.width, c.height, 3, 2);
    EXPECT_EQ(r.left, c.expected.left) << c.mode;
    EXPECT_EQ(r.top, c.expected.top) << c.mode;
    EXPECT_EQ(r.right, c.expected.right) << c.mode << " " << c.width << "x" << c.height;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.mode << " " << c.width << "x" << c.height;
  }
}

TEST_F(PicturePrintingTest, ThreeCopiesAreThreeDocumentsAndCancelAbortsTheDocument) {
  if (!hgtest::HaveProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils is missing";
  block_->PrintCopies = 3;
  EXPECT_EQ(PrintDib("/pictures/tall.bmp", picture_, kPrintBestFit, 1, 1), 0);
  EXPECT_EQ(Documents(), 3);
  EXPECT_EQ(window_.title, "Printing: tall.bmp");
  // One window serves all three copies; it is not reopened for each document.
  EXPECT_EQ(window_.opened, 1);
  EXPECT_EQ(window_.closed, 1);
  const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job1.pdf");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  EXPECT_NE(info.find("Printing: tall.bmp"), std::string::npos) << info;

  // Cancel while the first page is handed over: that document is aborted, no copy follows.
  window_.cancelAtServe = window_.serves;
  // PrintCopies is still 3, so the count staying at 3 covers the later copies too. The title shows
  // that a name ending in .TMP is replaced by a general word instead of being shown to the user.
  EXPECT_EQ(PrintDib("/tmp/X.TMP", picture_, kPrintStretch, 1, 1), kPrintCancelled);
  EXPECT_EQ(Documents(), 3);
  EXPECT_EQ(window_.title, "Printing: Graphics");
  EXPECT_EQ(block_->PrintUserAbort, 1u);
}

TEST_F(PicturePrintingTest, FailuresAreReportedNotPrinted) {
  // The prompter answers message boxes from a queue, so the test runs without a user.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  // No picture, then a printer that does not exist.
  EXPECT_EQ(PrintWorkImage("a.bmp"), kPrintNoPicture);
  // A copy is used so that picture_ stays with the fixture; the test frees this one itself at the
  // end.
  block_->WorkDib = CopyDib(picture_);
  const std::string name = "Gone Printer";
  // The block holds just the printer's name and its closing zero, hence the size plus one.
  platform::HGLOBAL names = platform::GlobalAlloc(platform::GMEM_MOVEABLE, name.size() + 1);
  std::memcpy(platform::GlobalLock(names), name.c_str(), name.size() + 1);
  platform::GlobalUnlock(names);
  block_->PrinterDevNames = names;
  // The answer is queued before the call; the check that none is pending afterwards proves that
  // the message box really appeared.
  prompter->AnswerMessageBox(platform::IDOK, "Printer: Error getting a DC!");
  EXPECT_EQ(PrintWorkImage("a.bmp"), 477);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(Documents(), 0);
  // The block lets go of the handle before it is freed, so the library cannot reach freed memory
  // when it is detached in TearDown.
  block_->PrinterDevNames = nullptr;
  platform::GlobalFree(names);
  FreeDib(block_->WorkDib);
  block_->WorkDib = nullptr;
}

TEST(TextFileChecks, BinaryLooksAndLineEnds) {
  const std::string folder = hgtest::MakeTempDir("text");
  // The binary cases turn on a balance: a file is binary once its odd bytes are at least as many
  // as its plain ones, so 3 against 3 is binary and 3 against 4 is not. A leading zero byte tips
  // it at once, 1 against 0. For line ends, a carriage return counts only where no line feed
  // follows; CR LF and files without line ends give a line feed.
  const struct {
    std::string bytes;
    int binary, lineEnd;
  } cases[] = {
      {"plain text\r\nsecond line\r\n", 0, '\n'},
      {std::string("\0plain", 6), 1, '\n'},  // the first byte is 0: one odd byte, no others yet
      {"abcd\x80\x81\x82", 0, '\n'},          // three odd against four plain: still text...
      {"abc\x80\x81\x82", 1, '\n'},           // ...as many odd as plain: binary
      {"classic\rmac\r", 0, '\r'},
      {"", 0, '\n'},
  };
  for (const auto& c : cases) {
    const std::string path = folder + "/f.txt";
    hgtest::WriteFile(path, c.bytes);
    EXPECT_EQ(LooksBinary(path), c.binary) << c.bytes;
    EXPECT_EQ(DetectLineEnd(path), c.lineEnd) << c.bytes;
  }
  // A missing file gives the same answers as an empty one, so neither function tells a caller that
  // the file could not be read.
  EXPECT_EQ(LooksBinary(folder + "/missing"), 0);
  EXPECT_EQ(DetectLineEnd(folder + "/missing"), '\n');
}

TEST_F(PicturePrintingTest, FilesPrintByTypeTextInDraftPages) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  const std::string folder = hgtest::MakeTempDir("files");
  block_->DraftOutput = 1;
  // Returns -1 when the job has no readable PDF, so a document that was never made fails the
  // comparison and does not throw.
  auto pages = [&](int job) {
    std::smatch found;
    const std::string info = hgtest::ShellOutput("pdfinfo " + spool_ + "/job" + std::to_string(job) + ".pdf");
    return std::regex_search(info, found, std::regex("Pages: +([0-9]+)")) ? std::stoi(found[1]) : -1;
  };
  // Three hundred numbered lines: several pages, every line there once, the last one whole.
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "line " + std::to_string(i) + "\n";
  hgtest::WriteFile(folder + "/long.txt", text);
  block_->CurrentTypeCode = 0;
  ASSERT_EQ(MyPrintFile(folder + "/long.txt"), 0);
  EXPECT_GT(pages(1), 1);
  const std::string printed = hgtest::ShellOutput("pdftotext -layout " + spool_ + "/job1.pdf -");
  EXPECT_NE(printed.find("line 1\n"), std::string::npos);
  EXPECT_NE(printed.find("line 300"), std::string::npos);
  EXPECT_EQ(window_.title, "Printing: long.txt");

  // A file starting with 0 is refused as binary: nothing printed, failure returned.
  auto prompter = std::make_shared<platform::ScriptedPrompter>();
  platform::ScopedPrompter scope(prompter);
  prompter->AnswerMessageBox(platform::IDOK, "Can not print binary file!");
  // The length is given because the content starts with a zero byte, which would otherwise make
  // the string empty.
  hgtest::WriteFile(folder + "/zero.bin", std::string("\0abc", 4));
  EXPECT_EQ(MyPrintFile(folder + "/zero.bin"), 1);
  EXPECT_EQ(prompter->PendingAnswers(), 0u);
  EXPECT_EQ(Documents(), 1);

  // A picture file prints as a picture.
  ASSERT_EQ(WriteBmpFile(picture_, folder + "/p.bmp"), 1);
  block_->CurrentTypeCode = 201;
  EXPECT_EQ(MyPrintFile(folder + "/p.bmp"), 0);
  // The picture is job 2, so the refused binary file did not use up a job number.
  EXPECT_EQ(pages(2), 1);
  // The picture loaded for printing must not stay behind as the work picture.
  EXPECT_EQ(block_->WorkDib, nullptr);

  // Cancel at the first page boundary: the document is aborted, nothing more is printed.
  block_->CurrentTypeCode = 0;
  // Armed only now, so that the earlier jobs in this test run to their end.
  window_.cancelAtServe = window_.serves;
  EXPECT_EQ(MyPrintFile(folder + "/long.txt"), 1);
  EXPECT_EQ(Documents(), 2);
}

TEST_F(PicturePrintingTest, RichTextAndDocumentsPrintTheirTextAndLeaveNoTemporaryFile) {
  if (!hgtest::HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils is missing";
  const std::string folder = hgtest::MakeTempDir("documents");
  // Counts .tmp files in the real temporary folder, which other programs may use as well; the test
  // therefore compares with the count taken before printing and does not expect zero.
  const auto temporaryFiles = [] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(platform::ToPosixPath(platform::GetTempPath())))
      count += entry.path().extension() == ".tmp" ? 1 : 0;
    return count;
  };
  const int before = temporaryFiles();
  hgtest::WriteFile(folder + "/a.rtf", "{\\rtf1\\ansi {\\b Bold heading}\\par plain caf\\'e9\\par}");
  block_->CurrentTypeCode = 306;
  ASSERT_EQ(MyPrintFile(folder + "/a.rtf"), 0);
  std::string printed = hgtest::ShellOutput("pdftotext -layout " + spool_ + "/job1.pdf -");
  EXPECT_NE(printed.find("Bold heading"), std::string::npos) << printed;
  // The control word must not show up on the page, which it would if the file were printed as raw
  // text.
  EXPECT_EQ(printed.find("rtf1"), std::string::npos) << printed;

  // WordPerfect 6: codes dropped, the hard return a line break.
  hgtest::WriteFile(folder + "/a.wpd", std::string("\xFFWPC\x10\0\0\0\0\0\x02\0\0\0\0\0One\xF0x\xF0\xCCTwo", 26));
  block_->CurrentTypeCode = 303;
  ASSERT_EQ(MyPrintFile(folder + "/a.wpd"), 0);
  printed = hgtest::ShellOutput("pdftotext -layout " + spool_ + "/job2.pdf -");
  EXPECT_NE(printed.find("One\nTwo"), std::string::npos) << printed;
  // Checked after both jobs, so one comparison covers the rich text route and the document route.
  EXPECT_EQ(temporaryFiles(), before);
}

// The colour of a printed page's pixel at the given share of its width and height.
std::uint32_t PagePixel(const std::string& pdf, double across, double down) {
  // Reads the rendered page as a binary PPM: four text fields, one whitespace byte, then three
  // bytes a pixel, row by row from the top.
  const std::string ppm = hgtest::ShellOutput("pdftoppm -r 12 " + pdf);
  std::size_t at = 0;
  std::string fields[4];
  for (std::string& field : fields) {
    while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
    while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) field += ppm[at++];
  }
  // This value has bits above the 24 colour bits, so it cannot be mistaken for a real pixel, not
  // even white. It also keeps std::stoi below from throwing on empty fields.
  if (fields[0] != "P6") return 0xFFFFFFFF;
  const int width = std::stoi(fields[1]), height = std::stoi(fields[2]);
  // The row is cut to a whole number before it is multiplied by the width; otherwise its fraction
  // would shift the column. On a 102 x 132 image, 0.5 across and 0.3 down give row 39 and column
  // 51, pixel 4029, which is 12087 bytes into the data.
  const std::size_t pixel = at + 1 + 3 * (static_cast<std::size_t>(height * down) * width + static_cast<std::size_t>(width * across));
  if (pixel + 3 > ppm.size()) return 0xFFFFFFFF;
  return std::uint32_t{static_cast<unsigned char>(ppm[pixel])} << 16 |
         std::uint32_t{static_cast<unsigned char>(ppm[pixel + 1])} << 8 | static_cast<unsigned char>(ppm[pixel + 2]);
}

// An animation's player keeps its current frame in AuxHandle: Copy puts a copy of that picture,
// Print prints it; a video's record does not hand AuxHandle out as its frame.
TEST_F(PicturePrintingTest, AnAnimationsCurrentFrameIsCopiedAndPrinted) {
  if (!hgtest::HaveProgram("pdfinfo") || !hgtest::HaveProgram("pdftoppm")) GTEST_SKIP() << "poppler-utils is missing";
  // The record needs a window to be attached to, but no messages matter here, so the procedure
  // answers 0 to everything.
  const platform::HWND window = platform::CreateMessageTarget(
      [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
  PreviewState* state = AttachPreviewState(window);
  ASSERT_NE(state, nullptr);
  {
    // The inner block ends the lock before the picture is handed to the preview record.
    LockedDib frame(picture_);
    ASSERT_TRUE(frame);
    for (LONG y = 0; y < frame.Layout().height; ++y)
      for (LONG x = 0; x < frame.Layout().width; ++x) {
        // Pixels are stored blue, green, red. The darker first column makes the frame uneven, so
        // the byte comparison below tests more than a single colour.
        BYTE* bgr = frame.PictureRow(y) + 3 * x;
        bgr[0] = 0, bgr[1] = 0, bgr[2] = static_cast<BYTE>(x == 0 ? 0x80 : 0xFF);
      }
  }
  std::snprintf(state->PreviewPath, sizeof state->PreviewPath, "%s", "/films/spin.fli");
  state->TypeCode = 101;
  state->DisplayKind = kDisplayDrawDib;
  state->MciPositionTimer = 1;
  // This is the field that separates an animation from a video here: the loop below sets it to 1
  // with the same frame and expects nothing to be copied or printed.
  state->MciIsAviVideo = 0;
  state->AuxDib = picture_;
  block_->PrintImageOption = 3701;

  EXPECT_EQ(MyPreviewClip(window), 1);
  const auto copied = static_cast<HGLOBAL>(platform::GetClipboardData(platform::CF_DIB));
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, picture_) << "the player keeps its own frame";
  // Equal sizes are asserted first, since the comparison below would otherwise read past the
  // shorter block.
  ASSERT_EQ(platform::GlobalSize(copied), platform::GlobalSize(picture_));
  EXPECT_EQ(std::memcmp(platform::GlobalLock(copied), platform::GlobalLock(picture_), platform::GlobalSize(picture_)), 0);
  // Balances the locks taken inside the comparison above.
  platform::GlobalUnlock(copied);
  platform::GlobalUnlock(picture_);

  EXPECT_EQ(MyPreviewPrint(window), 0);
  ASSERT_EQ(Documents(), 1);
  EXPECT_EQ(window_.title, "Printing: spin.fli");
  // The mask drops the low four bits of each channel, so small rounding in the rendering does not
  // fail the test.
  EXPECT_EQ(PagePixel(spool_ + "/job1.pdf", 0.5, 0.3) & 0xF0F0F0, 0xF00000u) << "the frame's red on the page";
  EXPECT_NE(LockedDib(picture_).Layout().width, 0) << "the frame is lent to the job, not freed";

  // A video's record never prints or copies AuxHandle in place of its frame; no frame, nothing.
  for (const auto& [aviVideo, frame] : {std::pair{1, picture_}, std::pair{0, HGLOBAL{nullptr}}}) {
    state->MciIsAviVideo = aviVideo;
    state->AuxDib = frame;
    // The copy made earlier would still be on the clipboard, so it is emptied first; after that
    // any format found must come from the call under test.
    ASSERT_TRUE(platform::OpenClipboard(window));
    platform::EmptyClipboard();
    platform::CloseClipboard();
    EXPECT_EQ(MyPreviewClip(window), 0);
    EXPECT_TRUE(platform::ClipboardFormats().empty());
    // Only a result other than 0 is required, because the two cases need not fail with the same
    // code.
    EXPECT_NE(MyPreviewPrint(window), 0);
    EXPECT_EQ(Documents(), 1);
  }
  // The frame belongs to the fixture, so the record must not hold it when it is released.
  state->AuxDib = nullptr;
  // The record hangs on the window, so it is released while the window still exists.
  FreePreviewState(window);
  platform::DestroyMessageTarget(window);
}

}  // namespace
}  // namespace lanvik32
