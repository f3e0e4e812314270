// The general preview on a message window with a recording site: which step of the opening chain
// shows a file, pictures painted as the peers decode them, fitting and zooming, the picture
// transforms with undo, copy, and the find text's field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/preview_helpers.h"
#include "common/preview_host.h"
#include "harrowg9/core/message_numbers.h"
#include "harrowg9/preview/find_settings.h"
#include "harrowg9/preview/media_texts.h"
#include "harrowg9/preview/preview_context_menus.h"
#include "harrowg9/preview/preview_routing.h"
#include "harrowg9/preview/viewers/general_preview.h"
#include "harrowg9/preview/wave_format.h"
#include "hgtest/test_root.h"
#include "lanvik32/documents/tests/cgm_builder.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"
#include "platform/draw/bitmaps.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/printing.h"
#include "platform/draw/window_dc.h"
#include "platform/draw/window_surface.h"
#include "platform/kernel/clipboard.h"
#include "platform/kernel/list_box_window.h"
#include "platform/kernel/timers.h"
#include "platform/kernel/window_handles.h"
#include "platform/kernel/window_messages.h"
#include "platform/registry/app_profile.h"

namespace harrowg9 {
namespace {

class RecordingSite : public PreviewViewSite {
 public:
  bool OpenInWebBrowser(const std::string& path) override {
    browserAsked.push_back(path);
    return browserWorks;
  }
  bool OpenInActiveMovie(const std::string& path) override {
    movieAsked.push_back(path);
    return movieWorks;
  }
  bool OpenMediaPlayer(const std::string&, int code) override {
    mediaAsked.push_back(code);
    return mediaWorks;
  }
  void CloseMedia() override { ++mediaClosed; }
  platform::HWND ShowProgress() override {
    ++progressShown;
    return 0;
  }
  void HideProgress() override {}
  void SetStatusText(int part, const std::string& text) override { status[part] = text; }
  void SetStatusFile(const std::string& path) override { statusFile = path; }
  void SetScrollSizes(int width, int height) override { scroll = platform::SIZE{width, height}; }
  platform::POINT ScrollPosition() const override { return {}; }
  void Repaint() override {}
  platform::SIZE ClientSize() const override { return client; }
  void SetBrowserZoom(int) override {}
  void RefreshBrowser() override {}
  void HideToolBar() override {}
  void RelayoutAfterReopen() override {}
  void SetTrackBar(int position) override { trackBar = position; }
  void MovieCommand(platform::UINT id) override { movieCommands.push_back(id); }
  void SeekMovie(int position) override { movieSeeks.push_back(position); }

  bool browserWorks = false;
  bool movieWorks = false;
  bool mediaWorks = false;
  std::vector<int> mediaAsked;
  std::vector<std::string> browserAsked;
  std::vector<platform::UINT> movieCommands;
  std::vector<int> movieSeeks;
  std::vector<std::string> movieAsked;
  int mediaClosed = 0;
  int progressShown = 0;
  std::map<int, std::string> status;
  std::string statusFile;
  platform::SIZE scroll{};
  platform::SIZE client{100, 100};
  int trackBar = -1;
};

// A P6 picture of w x h whose pixel (x, y) has a colour of its own.
std::string Ppm(int width, int height) {
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      ppm += static_cast<char>(x * 30 + 10);
      ppm += static_cast<char>(y * 40 + 5);
      ppm += static_cast<char>((x * 7 + y * 13) * 5 % 256);
    }
  return ppm;
}

// The colours (0xRRGGBB) of a PNM in P5 or P6 form, row by row.
std::vector<std::uint32_t> PnmColours(const std::string& pnm, int& width, int& height) {
  std::size_t at = 0;
  auto token = [&] {
    while (at < pnm.size() && (std::isspace(static_cast<unsigned char>(pnm[at])) || pnm[at] == '#')) {
      if (pnm[at] == '#')
        while (at < pnm.size() && pnm[at] != '\n') ++at;
      else
        ++at;
    }
    std::string word;
    while (at < pnm.size() && !std::isspace(static_cast<unsigned char>(pnm[at]))) word += pnm[at++];
    return word;
  };
  const std::string magic = token();
  width = std::stoi(token());
  height = std::stoi(token());
  token();
  ++at;
  std::vector<std::uint32_t> colours;
  const bool grey = magic == "P5";
  for (int i = 0; i < width * height; ++i) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(pnm[k])); };
    if (grey) {
      const std::uint32_t v = byte(at + i);
      colours.push_back(v << 16 | v << 8 | v);
    } else {
      colours.push_back(byte(at + 3 * i) << 16 | byte(at + 3 * i + 1) << 8 | byte(at + 3 * i + 2));
    }
  }
  return colours;
}

class GeneralPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetRegistryKey("Brindlecot");
    platform::SetProfileName("Harrowgleam\\9.00");
    settings_ = AllocateViewerSettingsBlock();
    ASSERT_NE(settings_.block, nullptr);
    PreviewHost().settings = settings_.block;
    settings_.block->PaletteColorCount = kDefaultPaletteColors;
    settings_.block->PaletteEntries = static_cast<platform::LOGPALETTE*>(AllocPaletteBuffer());
    LANVIK32Init(settings_.handle);
    window_ = platform::CreateMessageTarget(
        [](platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) { return platform::LRESULT{0}; });
    preview_ = std::make_unique<GeneralPreview>(window_, site_);
    folder_ = hgtest::MakeTempDir("general");
  }
  void TearDown() override {
    preview_.reset();
    platform::DestroyMessageTarget(window_);
    FreeGlobalPointer(settings_.block->PaletteEntries);
    PreviewHost().settings = nullptr;
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    const std::string path = folder_ + "/" + name;
    hgtest::WriteFile(path, bytes);
    return path;
  }
  // A peer's file made from the test picture.
  std::string Made(const std::string& name, const std::string& command) {
    const std::string source = Put("source.ppm", Ppm(8, 6));
    const std::string path = folder_ + "/" + name;
    EXPECT_EQ(hgtest::RunShell(command + " " + hgtest::ShellQuote(source) + " > " + hgtest::ShellQuote(path) + " 2>/dev/null"), 0)
        << command;
    return path;
  }
  // The view painted 1:1 into a memory context, as colours row by row.
  std::vector<std::uint32_t> Painted(int width, int height) {
    const platform::HDC screen = platform::GetDC(0);
    const platform::HDC dc = platform::CreateCompatibleDC(screen);
    const platform::HBITMAP target = platform::CreateCompatibleBitmap(screen, width, height);
    const platform::HGDIOBJ old = platform::SelectObject(dc, target);
    preview_->PaintPicture(dc, width, height);
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const platform::COLORREF c = platform::GetPixel(dc, x, y);
        colours.push_back(platform::GetRValue(c) << 16 | platform::GetGValue(c) << 8 | platform::GetBValue(c));
      }
    platform::SelectObject(dc, old);
    platform::DeleteObject(target);
    platform::DeleteDC(dc);
    platform::ReleaseDC(0, screen);
    return colours;
  }
  // The shown picture's colours, row by row from the top.
  std::vector<std::uint32_t> Shown(int& width, int& height) {
    lanvik32::LockedDib dib(preview_->Picture());
    width = dib ? dib.Layout().width : 0;
    height = dib ? dib.Layout().height : 0;
    return Painted(width, height);
  }

  ViewerSettingsAllocation settings_;
  platform::HWND window_ = 0;
  RecordingSite site_;
  std::unique_ptr<GeneralPreview> preview_;
  std::string folder_;
};

TEST(PreviewRoutingTest, WebAndMovieCodesGoToTheirControls) {
  const struct {
    int code, routed;
  } cases[] = {
      {11, 501},  {25, 501},  {26, 501},  {102, 501}, {106, 501}, {308, 501}, {302, 501}, {307, 501},
      {401, 501}, {103, 500}, {100, 500}, {104, 500}, {105, 500}, {101, 101}, {208, 208}, {300, 300},
  };
  for (const auto& c : cases) EXPECT_EQ(RoutePreviewCode(c.code), c.routed) << c.code;
  EXPECT_EQ(PictureCodeFromContent("GIF89a..."), 201);
  EXPECT_EQ(PictureCodeFromContent("\xFF\xD8\xFF\xE0"), 202);
  EXPECT_EQ(PictureCodeFromContent(std::string(200, 'G')), 0);
  EXPECT_EQ(WithThousands(1234567), "1,234,567");
}

TEST_F(GeneralPreviewTest, RefusedBrowserSendsADocumentToTheDocumentChain) {
  const std::string doc = hgtest::DataPath("word97_plain.doc");
  ASSERT_TRUE(preview_->OpenFile(doc, 302));
  ASSERT_EQ(site_.browserAsked.size(), 1u);
  EXPECT_EQ(preview_->State()->DisplayKind, kDisplayRichEdit);
  EXPECT_GE(preview_->TypeCode(), 301);
  EXPECT_LE(preview_->TypeCode(), 305);
  EXPECT_NE(site_.status[2].find(" lines"), std::string::npos);
  EXPECT_EQ(site_.statusFile, doc);
  preview_->Close();

  // A movie the browser refuses goes back to its own code: its player, status and menu follow.
  site_.mediaWorks = true;
  ASSERT_TRUE(preview_->OpenFile(Put("film.mov", std::string("\0\0\0\x14" "ftypqt  ", 12)), 102));
  EXPECT_EQ(site_.browserAsked.size(), 2u);
  EXPECT_EQ(site_.mediaAsked, std::vector<int>{102});
  EXPECT_EQ(preview_->TypeCode(), 102);
  EXPECT_EQ(site_.status[1], "QuickTime Movie");
  EXPECT_EQ(PreviewContextMenuId(preview_->TypeCode()), 10159);
}

TEST_F(GeneralPreviewTest, AcceptedControlsShowTheFile) {
  site_.browserWorks = true;
  const std::string page = Put("page.htm", "<h1>Heading</h1>");
  ASSERT_TRUE(preview_->OpenFile(page, 307));
  EXPECT_EQ(preview_->TypeCode(), kWebBrowserCode);
  EXPECT_EQ(preview_->RequestedCode(), 307);
  preview_->Close();
  EXPECT_EQ(site_.mediaClosed, 1);
  site_.movieWorks = true;
  ASSERT_TRUE(preview_->OpenFile(Put("sound.wav", "RIFF"), 104));
  EXPECT_EQ(preview_->TypeCode(), kMovieControlCode);
  preview_->Close();
  EXPECT_EQ(site_.mediaClosed, 2);
}

TEST_F(GeneralPreviewTest, MovieCommandsFollowThePlayersState) {
  site_.movieWorks = true;
  ASSERT_TRUE(preview_->OpenFile(Put("sound.wav", "RIFF"), 104));
  PreviewState* state = preview_->State();
  // Nothing to command until the control is there and has the file open.
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_MEDIA_PLAY));
  state->ActiveXControl = &site_;
  state->MediaOpen = 1;
  EXPECT_TRUE(preview_->IsCommandEnabled(ID_MEDIA_PLAY));
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_MEDIA_PAUSE));
  preview_->OnCommand(ID_MEDIA_PLAY);
  state->MediaPlaying = 1;
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_MEDIA_PLAY));
  // The trackbar seeks only while the sound stands still.
  preview_->OnTrackBar(40);
  preview_->OnCommand(ID_MEDIA_PAUSE);
  state->MediaPlaying = 0;
  preview_->OnTrackBar(60);
  preview_->OnCommand(ID_MEDIA_STOP);
  EXPECT_EQ(site_.movieCommands, (std::vector<platform::UINT>{ID_MEDIA_PLAY, ID_MEDIA_PAUSE, ID_MEDIA_STOP}));
  EXPECT_EQ(site_.movieSeeks, std::vector<int>{60});
}

TEST(MediaTextsTest, LengthPositionAndTrackbar) {
  EXPECT_EQ(MediaLengthText(0), "00:00");
  EXPECT_EQ(MediaLengthText(3999), "00:03");
  EXPECT_EQ(MediaLengthText(61000), "01:01");
  EXPECT_EQ(MediaPositionText(1500, 125000), "00.01 : 02.05");
  struct Case { std::uint32_t position, length; int track; };
  for (const Case c : {Case{0, 0, 0}, Case{500, 0, 0}, Case{1500, 3000, 50}, Case{3000, 3000, 100},
                       Case{4000, 3000, 100}, Case{4000000000u, 4200000000u, 95}})
    EXPECT_EQ(MediaTrackPosition(c.position, c.length), c.track) << c.position << " of " << c.length;
  EXPECT_EQ(MediaTimeAtTrack(50, 3000), 1500u);
  EXPECT_EQ(MediaTimeAtTrack(150, 3000), 3000u);
  EXPECT_EQ(MediaTimeAtTrack(-5, 3000), 0u);
  EXPECT_EQ(MediaTimeAtTrack(100, 4200000000u), 4200000000u);
  // A video's place in frames: no overflow for long videos, never past the last.
  EXPECT_EQ(FrameAtTime(1700, 6000, 60), 17u);
  EXPECT_EQ(FrameAtTime(7000, 6000, 60), 60u);
  EXPECT_EQ(FrameAtTime(4000000000u, 4200000000u, 3000000), 2857142u);
  EXPECT_EQ(FrameAtTime(100, 0, 60), 0u);
  EXPECT_EQ(FramePositionText(17, 60), "17 : 60");
}

TEST(WaveFormatTest, FormatChunkIsFoundAndToldInTheStatus) {
  auto le = [](std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
    return out;
  };
  auto format = [&](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    return "fmt " + le(16, 4) + le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * bits / 8, 4) +
           le(channels * bits / 8, 2) + le(bits, 2);
  };
  // An odd-sized chunk ahead of the format is padded to an even size.
  const std::string stereo = "RIFF" + le(100, 4) + "WAVE" + "LIST" + le(3, 4) + "abc" + std::string(1, '\0') +
                             format(1, 2, 44100, 16) + "data" + le(0, 4);
  const auto wave = ParseWaveFormat(stereo);
  ASSERT_TRUE(wave.has_value());
  EXPECT_EQ(wave->channels, 2);
  EXPECT_EQ(wave->samplesPerSecond, 44100u);
  EXPECT_EQ(SoundLengthText(65000, wave), "01:05; stereo/16 bits; 44.10 kHz");
  const auto adpcm = ParseWaveFormat("RIFF" + le(40, 4) + "WAVE" + format(2, 1, 8000, 4));
  EXPECT_EQ(SoundLengthText(2000, adpcm), "16000 samples; mono/16 bits; 8.00 kHz");
  EXPECT_EQ(SoundLengthText(2000, std::nullopt), "00:02");
  // Not a wave, a chunk running past the end, a format chunk cut short.
  for (const std::string& bad : {std::string("RIFF\0\0\0\0AVI LIST"), "RIFF" + le(100, 4) + "WAVE" + "LIST" + le(500, 4) + "x",
                                 ("RIFF" + le(100, 4) + "WAVE" + format(1, 1, 8000, 8)).substr(0, 30)})
    EXPECT_FALSE(ParseWaveFormat(bad).has_value());
}

TEST_F(GeneralPreviewTest, ChainEndsInTextOrTheHexView) {
  // A refused movie control and no player: binary data goes to the hex view.
  EXPECT_FALSE(preview_->OpenFile(Put("clip.mpg", std::string("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8\x00\x00\x01\xBB", 18)), 103));
  EXPECT_EQ(site_.movieAsked.size(), 1u);
  EXPECT_EQ(preview_->TypeCode(), 0);
  preview_->Close();
  EXPECT_FALSE(preview_->OpenFile(Put("data.bin", std::string("\x01\x02\x03\xFE\xFF\x00\x80\x90", 8)), 0));
  preview_->Close();
  // A damaged JPEG fails its decoder (twice: the content test names JPEG again) and nothing else.
  std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
  for (int i = 0; i < 200; ++i) jpeg += static_cast<char>(0x80 + i % 120);
  EXPECT_FALSE(preview_->OpenFile(Put("broken.jpg", jpeg), 202));
  EXPECT_EQ(preview_->Picture(), nullptr);
  preview_->Close();
  ASSERT_TRUE(preview_->OpenFile(Put("notes.xyz", "first line\nsecond line"), 0));
  EXPECT_EQ(preview_->TypeCode(), 300);
  EXPECT_EQ(preview_->State()->DisplayKind, kDisplayRichEdit);
  EXPECT_EQ(site_.status[1], "Text");
  EXPECT_EQ(site_.status[2], "2 lines");
  EXPECT_EQ(site_.status[0], "notes.xyz");
  // One window shows one file: a second open keeps the first.
  EXPECT_TRUE(preview_->OpenFile(Put("other.txt", "x"), 300));
  EXPECT_NE(std::string(preview_->State()->PreviewPath).find("notes.xyz"), std::string::npos);

  // Refresh lets the text go and opens the file again with the code it was asked for.
  preview_->OnCommand(ID_PREVIEW_REFRESH);
  EXPECT_EQ(preview_->State()->DisplayKind, kDisplayPainted);
  preview_->OnCommand(ID_REOPEN_AFTER_REFRESH);
  EXPECT_EQ(preview_->State()->DisplayKind, kDisplayRichEdit);
  EXPECT_EQ(preview_->TypeCode(), 300);
  EXPECT_EQ(preview_->RequestedCode(), 0);

  // "New Hex Window" leaves the file and its code for the main frame.
  preview_->OnCommand(ID_NEW_HEX_WINDOW);
  EXPECT_NE(std::string(settings_.block->CurrentFilePath).find("notes.xyz"), std::string::npos);
  EXPECT_EQ(settings_.block->CurrentTypeCode, 300);
}

// Programs and dBASE tables are listed in a list box that goes with the file.
TEST_F(GeneralPreviewTest, ProgramsAndTablesAreListedInAListBox) {
  for (const auto& [file, code] : {std::pair{"probe32.exe", 5}, std::pair{"office.dbf", 10}}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(preview_->OpenFile(hgtest::DataPath(file), code));
    const PreviewState* state = preview_->State();
    EXPECT_EQ(state->DisplayKind, kDisplayListBox);
    ASSERT_NE(state->ContentWindow, 0u);
    EXPECT_GT(platform::SendMessage(state->ContentWindow, platform::LB_GETCOUNT, 0, 0), 5);
    preview_->Close();
  }
}

// A CGM drawing is drawn into the window over white, within the pane and in its own aspect.
TEST_F(GeneralPreviewTest, CgmDrawingIsDrawnIntoThePane) {
  namespace cgm = lanvik32::cgm;
  platform::SetWindowSurfaceSize(window_, 200, 100);
  const std::string path = Put("square.cgm", cgm::Picture(cgm::DirectMode() + cgm::FillColour(255, 0, 0) +
                                                          cgm::Rectangle(0, 0, 100, 100)));
  ASSERT_TRUE(preview_->OpenFile(path, 23));
  EXPECT_TRUE(preview_->ShowsDrawing());
  const auto pixel = [&](int x, int y) {
    const platform::HDC dc = platform::GetDC(window_);
    const platform::COLORREF c = platform::GetPixel(dc, x, y);
    platform::ReleaseDC(window_, dc);
    return c;
  };
  EXPECT_EQ(pixel(100, 50), platform::RGB(255, 0, 0));
  EXPECT_EQ(pixel(20, 50), platform::RGB(255, 255, 255));
  EXPECT_EQ(pixel(180, 50), platform::RGB(255, 255, 255));
  // Drawn again after the pane was painted over, in the same place.
  const platform::HDC dc = platform::GetDC(window_);
  const platform::RECT all{0, 0, 200, 100};
  platform::FillRect(dc, &all, static_cast<platform::HBRUSH>(platform::GetStockObject(platform::BLACK_BRUSH)));
  platform::ReleaseDC(window_, dc);
  preview_->DrawDrawing();
  EXPECT_EQ(pixel(100, 50), platform::RGB(255, 0, 0));
  EXPECT_EQ(pixel(20, 50), platform::RGB(255, 255, 255));
}

TEST(PreviewContextMenuTest, MenusFollowTheTypeCode) {
  const struct {
    int code, menu;
    platform::UINT has;
  } cases[] = {{5, 10167, ID_PREVIEW_PRINT},   {300, 10160, ID_FIND_TEXT},  {399, 10160, ID_WORD_WRAP},
               {101, 10159, ID_MEDIA_PLAY},    {1, 10161, ID_PREVIEW_COPY}, {24, 10161, ID_PRINT_THRU_APPLICATION},
               {208, 237, ID_ROTATE_RIGHT},    {250, 237, ID_CROP},         {0, 10166, ID_OPEN_APPLICATION},
               {501, 10166, ID_NEW_HEX_WINDOW}, {500, 10159, ID_MEDIA_PAUSE}};
  for (const auto& c : cases) {
    EXPECT_EQ(PreviewContextMenuId(c.code), c.menu) << c.code;
    const std::vector<PreviewMenuEntry> menu = PreviewContextMenu(c.code);
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[0].id, ID_NEW_HEX_WINDOW);
    EXPECT_EQ(menu[1].id, ID_OPEN_APPLICATION);
    EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [&](const PreviewMenuEntry& e) { return e.id == c.has; })) << c.code;
  }
  EXPECT_EQ(PreviewContextMenu(0).size(), 2u);
}

TEST_F(GeneralPreviewTest, PicturesShowAsThePeersDecodeThem) {
  for (const char* program : {"pnmtopng", "pngtopnm", "ppmtogif", "ppmtobmp", "ppmtotga", "tgatoppm", "cjpeg", "djpeg", "convert"})
    if (!hgtest::HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  const struct {
    const char* name;
    int code;
    const char* make;
    const char* decode;  // the peer's decode to PNM of the made file
  } cases[] = {
      {"p.png", 208, "pnmtopng", "pngtopnm"},
      {"p.gif", 201, "ppmtogif", "convert - ppm:-"},
      {"p.bmp", 200, "ppmtobmp", "convert - ppm:-"},
      {"p.tga", 206, "ppmtotga -rgb", "tgatoppm"},
      {"p.tif", 207, "convert - tiff:- <", "convert - ppm:-"},
      {"rgb.jpg", 202, "cjpeg -quality 90", "djpeg -pnm"},
      // Grey JPEG files show through a 256-level grey map.
      {"grey.jpg", 202, "cjpeg -grayscale", "djpeg -colors 256 -pnm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Made(c.name, c.make);
    int peerWidth = 0, peerHeight = 0;
    const std::vector<std::uint32_t> expected =
        PnmColours(hgtest::ShellOutput(std::string(c.decode) + " < " + hgtest::ShellQuote(path)), peerWidth, peerHeight);
    ASSERT_TRUE(preview_->OpenFile(path, c.code));
    EXPECT_EQ(preview_->TypeCode(), c.code);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = Shown(width, height);
    EXPECT_EQ(width, peerWidth);
    EXPECT_EQ(height, peerHeight);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(site_.status[2], "(8, 6)");
    preview_->Close();
  }
  // A PCX file that holds a GIF is shown as the GIF, without the progress bar the second time.
  const std::string gif = Made("inside.pcx", "ppmtogif");
  ASSERT_TRUE(preview_->OpenFile(gif, 204));
  EXPECT_EQ(preview_->TypeCode(), 201);
  int width = 0, height = 0;
  Shown(width, height);
  EXPECT_EQ(width, 8);
}

// Drawings show at their own size on this screen, as 8-bit pictures over the halftone palette; one
// with no size of its own is played over the view on every paint.
TEST_F(GeneralPreviewTest, DrawingsShowAtTheirOwnSizeOrArePlayedOverTheView) {
  const std::string folder = HG_METAFILE_FIXTURES;
  const platform::HDC screen = platform::GetDC(0);
  const int ppiX = platform::GetDeviceCaps(screen, platform::LOGPIXELSX);
  const int ppiY = platform::GetDeviceCaps(screen, platform::LOGPIXELSY);
  platform::ReleaseDC(0, screen);
  constexpr std::uint32_t kRed = 0xFF0000;
  // Placeable: 1000 x 500 units at 1440 an inch; enhanced: a frame of 5293 x 2643 hundredths of a mm.
  const struct {
    const char* file;
    int code;
    double width, height;
    const char* kind;
  } drawings[] = {
      {"placeable.wmf", 21, 1000.0 * ppiX / 1440, 500.0 * ppiY / 1440, "Windows Metafile"},
      {"shapes.emf", 22, 5293.0 * ppiX / 2540, 2643.0 * ppiY / 2540, "Windows Enhanced Metafile"},
      {"enhanced.clp", 20, 5293.0 * ppiX / 2540, 2643.0 * ppiY / 2540, "Windows Clipboard"},
  };
  for (const auto& d : drawings) {
    SCOPED_TRACE(d.file);
    ASSERT_TRUE(preview_->OpenFile(folder + "/" + d.file, d.code));
    EXPECT_EQ(preview_->TypeCode(), d.code);
    EXPECT_EQ(site_.status[1], d.kind);
    lanvik32::LockedDib picture(preview_->Picture());
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture.Layout().width, d.width, 1.0);
    EXPECT_NEAR(picture.Layout().height, d.height, 1.0);
    EXPECT_EQ(picture.Layout().bitCount, 8);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = Shown(width, height);
    // The red rectangle lies at a fifth of the width and a third of the height.
    EXPECT_EQ(shown[static_cast<std::size_t>(height / 3 * width + width / 5)], kRed);
    preview_->Close();
  }

  // A clipboard file's bitmap shows as it is stored.
  ASSERT_TRUE(preview_->OpenFile(folder + "/bitmap.clp", 20));
  lanvik32::LockedDib bitmap(preview_->Picture());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap.Layout().width, 4);
  EXPECT_EQ(bitmap.Layout().height, 2);
  preview_->Close();

  // A Windows metafile without a placeable header is played over the view's whole area.
  ASSERT_TRUE(platform::SetWindowSurfaceSize(window_, 200, 100));
  ASSERT_TRUE(preview_->OpenFile(folder + "/shapes.wmf", 21));
  EXPECT_EQ(preview_->Picture(), nullptr);
  ASSERT_TRUE(preview_->ShowsDrawing());
  preview_->DrawDrawing();
  const platform::WindowSurfaceImage played = platform::CopyWindowSurface(window_, platform::RECT{0, 0, 200, 100});
  ASSERT_EQ(played.pixels.size(), 200u * 100u);
  EXPECT_EQ(played.pixels[33 * 200 + 40], kRed);
  EXPECT_EQ(played.pixels[2 * 200 + 2], 0xFFFFFFu);
  // Copy hands the played drawing to the library, which puts it on the clipboard.
  ASSERT_TRUE(platform::OpenClipboard(window_));
  platform::EmptyClipboard();
  platform::CloseClipboard();
  preview_->OnCommand(ID_PREVIEW_COPY);
  EXPECT_TRUE(platform::IsClipboardFormatAvailable(platform::CF_METAFILEPICT));

  // A metafile handle (an add-on filter's) is stretched over the area it is painted into.
  settings_.block->CurrentTypeCode = 21;
  preview_->State()->ContentMetafile = lanvik32::LoadMetafileAsHandle(folder + "/shapes.wmf");
  ASSERT_NE(preview_->State()->ContentMetafile, nullptr);
  preview_->State()->DisplayKind = kDisplayAddOnMetafile;
  const std::vector<std::uint32_t> painted = Painted(100, 50);
  EXPECT_EQ(painted[16 * 100 + 20], kRed);
  preview_->Close();

  // A clipboard file holding only text, and a file that is no drawing, fail the step: as binary
  // data they go to the hex view.
  EXPECT_FALSE(preview_->OpenFile(folder + "/text.clp", 20));
  preview_->Close();
  EXPECT_FALSE(preview_->OpenFile(Put("broken.emf", std::string("\x01\0\0\0\x6C\0\0\0\xFF\xFE", 10)), 22));
}

// What the view draws itself goes to the library's print from the file; pictures and text print
// through their own ways.
TEST_F(GeneralPreviewTest, DrawnKindsPrintFromTheirFile) {
  const std::string spool = hgtest::MakeTempDir("spool");
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool));
  const std::string folder = HG_METAFILE_FIXTURES;
  ASSERT_TRUE(platform::SetWindowSurfaceSize(window_, 200, 100));
  ASSERT_TRUE(preview_->OpenFile(folder + "/shapes.wmf", 21));
  EXPECT_TRUE(preview_->PrintsFromFile());
  MyPreviewPrint(window_);
  ASSERT_TRUE(std::filesystem::exists(spool + "/job1.pdf"));
  EXPECT_GT(std::filesystem::file_size(spool + "/job1.pdf"), 0u);
  preview_->Close();
  ASSERT_TRUE(preview_->OpenFile(folder + "/placeable.wmf", 21));
  EXPECT_FALSE(preview_->PrintsFromFile()) << "a picture prints as one";
  preview_->Close();
  ASSERT_TRUE(preview_->OpenFile(Put("notes.txt", "text"), 300));
  EXPECT_FALSE(preview_->PrintsFromFile());
  platform::SetPrintSpooler(nullptr);
}

TEST_F(GeneralPreviewTest, AnimatedGifPlaysOnItsTimerAndGoesOnce) {
  if (!hgtest::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick makes the animation";
  const std::string gif = folder_ + "/moving.gif";
  ASSERT_EQ(hgtest::RunShell("convert -delay 5 -size 6x4 xc:red xc:blue xc:lime -loop 0 " + gif + " 2>/dev/null"), 0);
  // An animation names itself by its loop block right after the colour table: ImageMagick puts
  // the first frame's control block before it, so the two change places.
  std::string bytes = hgtest::ReadFile(gif);
  const std::size_t table = 13 + (3u << ((bytes[10] & 7) + 1));
  const std::size_t loop = bytes.find("\x21\xFF\x0B", table);
  ASSERT_NE(loop, std::string::npos);
  bytes = bytes.substr(0, table) + bytes.substr(loop, 19) + bytes.substr(table, loop - table) + bytes.substr(loop + 19);
  hgtest::WriteFile(gif, bytes);
  settings_.block->PaletteDevice = 0;
  ASSERT_TRUE(preview_->OpenFile(gif, 201));
  PreviewState& state = *preview_->State();
  EXPECT_EQ(state.AnimatedGif, 1);
  EXPECT_EQ(state.FitToWindow, 0);
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_SCALE_IMAGE)) << "an animation is not fitted";
  int width = 0, height = 0;
  EXPECT_EQ(Shown(width, height)[0], 0xFF0000u);
  EXPECT_EQ(state.MediaPlaying, 1);
  // Each tick composes the next frame into the same picture and arms the timer again.
  const platform::HGLOBAL composite = preview_->Picture();
  preview_->OnTimer(kMediaTimerId);
  EXPECT_EQ(preview_->Picture(), composite);
  EXPECT_EQ(state.MediaPlaying, 1);
  // The release frees the player's picture once, through the player.
  preview_->Close();
  EXPECT_EQ(platform::KillTimer(window_, kMediaTimerId), 0);
}

TEST_F(GeneralPreviewTest, FittedPictureKeepsItsProportionsAndIsCentred) {
  EXPECT_EQ(GeneralPreview::FittedRect(40, 20, 100, 100).top, 25);
  EXPECT_EQ(GeneralPreview::FittedRect(40, 20, 100, 100).bottom, 75);
  EXPECT_EQ(GeneralPreview::FittedRect(20, 40, 100, 100).left, 25);
  EXPECT_EQ(GeneralPreview::FittedRect(20, 40, 100, 100).right, 75);
  const platform::RECT tall = GeneralPreview::FittedRect(10, 10, 300, 60);
  EXPECT_EQ(tall.right - tall.left, 60);
  EXPECT_EQ(tall.left, 120);

  hgtest::WriteFile(folder_ + "/red.ppm", "P3\n4 2\n255\n" + [] {
    std::string pixels;
    for (int i = 0; i < 8; ++i) pixels += "200 0 0 ";
    return pixels;
  }());
  ASSERT_EQ(hgtest::RunShell("pnmtopng " + folder_ + "/red.ppm > " + folder_ + "/red.png 2>/dev/null"), 0);
  ASSERT_TRUE(preview_->OpenFile(folder_ + "/red.png", 208));
  preview_->OnCommand(ID_SCALE_IMAGE);
  ASSERT_TRUE(preview_->IsCommandChecked(ID_SCALE_IMAGE));
  const std::vector<std::uint32_t> painted = Painted(40, 40);
  EXPECT_EQ(painted[5 * 40 + 20], 0xFFFFFFu);   // above the picture
  EXPECT_EQ(painted[20 * 40 + 20], 0xC80000u);  // its middle
  EXPECT_EQ(painted[35 * 40 + 20], 0xFFFFFFu);  // below it
  EXPECT_EQ(preview_->State()->PaintedWidth, 40);
  EXPECT_EQ(preview_->State()->PaintedHeight, 20);
  EXPECT_EQ(site_.scroll.cx, 0);

  // Zoom steps by 1.5 only while the picture is not fitted; turning fitting off resets it.
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_ZOOM_IN));
  preview_->OnCommand(ID_SCALE_IMAGE);
  for (int i = 0; i < 3; ++i) preview_->OnCommand(ID_ZOOM_IN);
  EXPECT_FLOAT_EQ(preview_->State()->ZoomFactorX, 3.375f);
  EXPECT_EQ(site_.scroll.cx, 13);
  preview_->OnCommand(ID_ZOOM_OUT);
  EXPECT_FLOAT_EQ(preview_->State()->ZoomFactorX, 2.25f);
  preview_->OnCommand(ID_SCALE_IMAGE);
  preview_->OnCommand(ID_SCALE_IMAGE);
  EXPECT_FLOAT_EQ(preview_->State()->ZoomFactorX, 1.0f);
}

TEST_F(GeneralPreviewTest, TransformsUndoAndCrop) {
  if (!hgtest::HaveProgram("convert") || !hgtest::HaveProgram("pnmtopng")) GTEST_SKIP() << "netpbm and ImageMagick make the answers";
  const std::string png = Made("p.png", "pnmtopng");
  ASSERT_TRUE(preview_->OpenFile(png, 208));
  int width = 0, height = 0;
  const std::vector<std::uint32_t> decoded = Shown(width, height);

  // Four quarter turns and two flips each way are the picture again; undo goes back to it.
  for (int i = 0; i < 4; ++i) preview_->OnCommand(ID_ROTATE_RIGHT);
  EXPECT_EQ(Shown(width, height), decoded);
  preview_->OnCommand(ID_ROTATE_RIGHT);
  Shown(width, height);
  EXPECT_EQ(width, 6);
  EXPECT_EQ(site_.status[2], "(6, 8)");
  preview_->OnCommand(ID_UNDO_TRANSFORM);
  EXPECT_EQ(Shown(width, height), decoded);
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_UNDO_TRANSFORM));
  for (platform::UINT flip : {ID_FLIP_HORIZONTALLY, ID_FLIP_VERTICALLY}) {
    preview_->OnCommand(flip);
    EXPECT_NE(Shown(width, height), decoded);
    preview_->OnCommand(flip);
    EXPECT_EQ(Shown(width, height), decoded);
    preview_->OnCommand(ID_UNDO_TRANSFORM);
  }

  // The selection starts at half the picture; moved by its top-left handle it keeps its size.
  preview_->OnCommand(ID_SELECT_AREA);
  ASSERT_TRUE(preview_->SelectMode());
  EXPECT_EQ(site_.status[2], "(0, 0) (4, 3)");
  EXPECT_FALSE(preview_->IsCommandEnabled(ID_ROTATE_RIGHT));
  preview_->OnButtonDown(1, 1);
  preview_->OnMouseMove(2, 1);
  preview_->OnButtonUp();
  EXPECT_EQ(site_.status[2], "(2, 1) (4, 3)");

  // Copy in select mode puts only the selection on the clipboard.
  preview_->OnCommand(ID_PREVIEW_COPY);
  ASSERT_TRUE(platform::OpenClipboard(window_));
  auto* copied = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_DIB));
  {
    lanvik32::LockedDib dib(copied);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Layout().width, 4);
    EXPECT_EQ(dib.Layout().height, 3);
  }
  platform::CloseClipboard();

  preview_->OnCommand(ID_CROP);
  EXPECT_FALSE(preview_->SelectMode());
  int peerWidth = 0, peerHeight = 0;
  const std::vector<std::uint32_t> cropped = PnmColours(
      hgtest::ShellOutput("convert " + hgtest::ShellQuote(png) + " -crop 4x3+2+1 +repage ppm:-"), peerWidth, peerHeight);
  EXPECT_EQ(Shown(width, height), cropped);
  EXPECT_EQ(width, 4);

  // An inverted selection crops nothing.
  preview_->OnCommand(ID_SELECT_AREA);
  EXPECT_EQ(site_.status[2], "(0, 0) (2, 1)");
  preview_->OnButtonDown(2, 0);  // the right edge
  preview_->OnMouseMove(0, 0);
  preview_->OnButtonUp();
  preview_->OnCommand(ID_CROP);
  EXPECT_EQ(Shown(width, height), cropped);
}

TEST_F(GeneralPreviewTest, FindPageStoresTextChoicesAndHistory) {
  ResetFindHistory();
  EXPECT_TRUE(FindHistory().empty());
  const FindChoices exact = LoadFindChoices();
  EXPECT_FALSE(exact.approximate) << "exact matching by default";
  EXPECT_EQ(StoreFindPage("a", exact, {}, -1, true), std::vector<std::string>{"a"});
  FindChoices choices;
  choices.matchCase = true;
  choices.approximate = true;
  EXPECT_EQ(StoreFindPage("b", choices, {"a"}, -1, true), (std::vector<std::string>{"b", "a"}));
  EXPECT_STREQ(settings_.block->FindText, "b");
  EXPECT_EQ(settings_.block->FindMatchCase, 1u);
  EXPECT_EQ(settings_.block->FindApproximate, 1u);
  // A text picked from the list moves to the top and is listed once.
  EXPECT_EQ(StoreFindPage("a", choices, {"b", "a"}, 1, false), (std::vector<std::string>{"a", "b"}));

  // The next process reads the choices and the history back from the profile.
  ResetFindHistory();
  settings_.block->FindMatchCase = 0;
  const FindChoices stored = LoadFindChoices();
  EXPECT_TRUE(stored.matchCase);
  EXPECT_TRUE(stored.approximate);
  EXPECT_FALSE(stored.wholeWord);
  EXPECT_EQ(settings_.block->FindMatchCase, 1u);
  EXPECT_EQ(FindHistory(), (std::vector<std::string>{"a", "b"}));

  // The field holds 255 bytes and its NUL; a character across the end is left out whole.
  StoreFindPage(std::string(300, 'x'), choices, {}, -1, true);
  EXPECT_EQ(std::strlen(settings_.block->FindText), kFindTextSize - 1);
  char field[kFindTextSize];
  CopyFindText(field, std::string(254, 'a') + "\xC3\xA9");
  EXPECT_EQ(std::strlen(field), 254u);
  ResetFindHistory();
}

// An FLI animation of 4 x 2 pixels and `frames` frames; every pixel of frame n (from 1) has
// index n % 256, and the palette (set by the first frame) gives index i the colour (i, 255 - i, 7).
std::string NumberedFli(unsigned frames) {
  auto word = [](std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8 & 0xFF);
  };
  auto dword = [&](std::string& out, unsigned value) {
    word(out, value & 0xFFFF);
    word(out, value >> 16);
  };
  auto chunk = [&](unsigned kind, const std::string& data) {
    std::string out;
    dword(out, 6 + static_cast<unsigned>(data.size()));
    word(out, kind);
    return out + data;
  };
  std::string body;
  for (unsigned n = 1; n <= frames; ++n) {
    std::string chunks;
    unsigned count = 1;
    if (n == 1) {
      std::string palette;
      word(palette, 1);
      palette += std::string("\0\0", 2);
      for (int i = 0; i < 256; ++i) palette += {static_cast<char>(i), static_cast<char>(255 - i), 7};
      chunks += chunk(4, palette);
      ++count;
    }
    std::string rows;
    for (int y = 0; y < 2; ++y) rows += {0, 4, static_cast<char>(n % 256)};
    chunks += chunk(15, rows);
    std::string frame;
    dword(frame, 16 + static_cast<unsigned>(chunks.size()));
    word(frame, 0xF1FA);
    word(frame, count);
    frame += std::string(8, '\0');
    body += frame + chunks;
  }
  std::string header;
  dword(header, 128 + static_cast<unsigned>(body.size()));
  word(header, 0xAF11);
  word(header, frames);
  word(header, 4);
  word(header, 2);
  header.resize(128, '\0');
  return header + body;
}

// The index of the shown frame's top-left pixel; -1 without a frame.
int ShownFrameIndex(const PreviewState& state) {
  lanvik32::LockedDib frame(state.AuxDib);
  return frame ? frame.PictureRow(0)[0] : -1;
}

// The shown frame's colours from the top, each channel cut to its top six bits (FLI colours
// have six).
std::vector<std::uint32_t> ShownFrameColours(const PreviewState& state) {
  lanvik32::LockedDib frame(state.AuxDib);
  std::vector<std::uint32_t> colours;
  if (!frame) return colours;
  for (int y = 0; y < frame.Layout().height; ++y)
    for (int x = 0; x < frame.Layout().width; ++x) {
      const platform::RGBQUAD c = frame.Colors()[frame.PictureRow(y)[x]];
      colours.push_back((std::uint32_t{c.rgbRed} << 16 | std::uint32_t{c.rgbGreen} << 8 | c.rgbBlue) & 0xFCFCFC);
    }
  return colours;
}

TEST_F(GeneralPreviewTest, FlicFramesPlayOnTheTimerAsFfmpegShowsThem) {
  for (const char* file : {"chunks.fli", "prefix.flc"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(preview_->OpenFile(hgtest::DataPath(file), 101));
    PreviewState& state = *preview_->State();
    EXPECT_EQ(state.TypeCode, 101);
    EXPECT_EQ(state.DisplayKind, kDisplayDrawDib);
    EXPECT_EQ(site_.status[1], "Animator Pro");
    EXPECT_EQ(site_.status[2], "0 : " + std::to_string(state.MediaLength));
    // The prefix record takes a tick of its own.
    if (state.MediaLength == 6) preview_->OnTimer(kMediaTimerId);
    for (int n = 0; n < 5; ++n) {
      preview_->OnTimer(kMediaTimerId);
      const std::string rgb = hgtest::ReadFile(hgtest::DataPath(std::string(file) + "." + std::to_string(n) + ".rgb"));
      std::vector<std::uint32_t> expected;
      for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        expected.push_back((std::uint32_t{static_cast<unsigned char>(rgb[i])} << 16 |
                            std::uint32_t{static_cast<unsigned char>(rgb[i + 1])} << 8 | static_cast<unsigned char>(rgb[i + 2])) &
                           0xFCFCFC);
      EXPECT_EQ(ShownFrameColours(state), expected) << "frame " << n;
    }
    // Past the last frame the player rewinds and stops its timer.
    while (state.MediaOpen != 0) preview_->OnTimer(kMediaTimerId);
    EXPECT_EQ(state.MediaPosition, 0u);
    EXPECT_EQ(site_.trackBar, 0);
    EXPECT_EQ(platform::KillTimer(window_, kMediaTimerId), 0);
    preview_->Close();
  }
}

TEST_F(GeneralPreviewTest, FlicTrackBarSeeksAndDamagedFilesStop) {
  const std::string path = Put("numbered.fli", NumberedFli(200));
  ASSERT_TRUE(preview_->OpenFile(path, 101));
  PreviewState& state = *preview_->State();
  EXPECT_FLOAT_EQ(state.ZoomFactorX, 0.5f);
  for (int tick = 0; tick < 100; ++tick) preview_->OnTimer(kMediaTimerId);
  EXPECT_EQ(site_.trackBar, 50);
  EXPECT_EQ(ShownFrameIndex(state), 100);
  EXPECT_EQ(site_.status[2], "100 : 200");
  preview_->OnCommand(ID_MEDIA_PAUSE);
  EXPECT_EQ(state.MediaPlaying, 0);
  // Back to frame 10: the player rewinds and decodes up to it.
  preview_->OnTrackBar(5);
  EXPECT_EQ(state.MediaPosition, 10u);
  EXPECT_EQ(ShownFrameIndex(state), 10);
  EXPECT_EQ(site_.status[2], "10 : 200");
  preview_->OnTrackBar(60);
  EXPECT_EQ(ShownFrameIndex(state), 120);
  // Closing while it plays stops the timer; the frame is freed once.
  preview_->OnCommand(ID_MEDIA_PLAY);
  preview_->OnTimer(kMediaTimerId);
  EXPECT_EQ(state.MediaPlaying, 1);
  preview_->Close();
  EXPECT_EQ(platform::KillTimer(window_, kMediaTimerId), 0);

  // A file cut inside frame 7 and one whose third frame's chunk runs past it stop there.
  std::string overrun = NumberedFli(5);
  const std::size_t third = 128 + (16 + 6 + 4 + 256 * 3 + 6 + 6) + (16 + 6 + 6);
  overrun[third + 16] = static_cast<char>(0x7F);
  const std::string whole = NumberedFli(10);
  const std::string cut = whole.substr(0, whole.size() - 3 * (16 + 6 + 6) - 10);
  for (const auto& [name, bytes, lastGood] :
       {std::tuple{"cut.fli", cut, 6}, std::tuple{"overrun.fli", overrun, 2}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(preview_->OpenFile(Put(name, bytes), 101));
    PreviewState& damaged = *preview_->State();
    for (int tick = 0; tick < 12 && damaged.MediaOpen != 0; ++tick) preview_->OnTimer(kMediaTimerId);
    EXPECT_EQ(damaged.MediaPosition, static_cast<unsigned>(lastGood));
    EXPECT_EQ(damaged.AuxDib, nullptr);
    EXPECT_EQ(damaged.MediaOpen, 0);
    EXPECT_EQ(platform::KillTimer(window_, kMediaTimerId), 0);
    preview_->Close();
  }
  // Garbage after a valid header shows as binary data: the hex view.
  std::string garbage = NumberedFli(3).substr(0, 128);
  for (int i = 0; i < 300; ++i) garbage += static_cast<char>(0x80 + i * 37 % 127);
  EXPECT_FALSE(preview_->OpenFile(Put("garbage.fli", garbage), 101));
}

// Copy and Print take the frame the player shows, after a seek too.
TEST_F(GeneralPreviewTest, FlicCopyAndPrintTakeTheShownFrame) {
  const std::string spool = hgtest::MakeTempDir("spool");
  platform::SetPrintSpooler(platform::FolderPrintSpooler("Test Printer", spool));
  ASSERT_TRUE(preview_->OpenFile(Put("numbered.fli", NumberedFli(20)), 101));
  PreviewState& state = *preview_->State();
  for (int tick = 0; tick < 7; ++tick) preview_->OnTimer(kMediaTimerId);
  preview_->OnCommand(ID_MEDIA_PAUSE);
  preview_->OnTrackBar(50);
  ASSERT_EQ(ShownFrameIndex(state), 10);
  EXPECT_TRUE(preview_->IsCommandEnabled(ID_PREVIEW_COPY));
  EXPECT_TRUE(preview_->ShowsAnimationFrame());

  preview_->OnCommand(ID_PREVIEW_COPY);
  ASSERT_TRUE(platform::OpenClipboard(window_));
  const auto copied = static_cast<platform::HGLOBAL>(platform::GetClipboardData(platform::CF_DIB));
  {
    lanvik32::LockedDib frame(copied);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame.Layout().width, 4);
    EXPECT_EQ(frame.Layout().height, 2);
    EXPECT_EQ(frame.PictureRow(1)[3], 10);
  }
  // The same picture, palette and pixels, in a block of the clipboard's own.
  ASSERT_NE(copied, state.AuxDib);
  ASSERT_EQ(platform::GlobalSize(copied), platform::GlobalSize(state.AuxDib));
  EXPECT_EQ(std::memcmp(platform::GlobalLock(copied), platform::GlobalLock(state.AuxDib), platform::GlobalSize(copied)), 0);
  platform::GlobalUnlock(copied);
  platform::GlobalUnlock(state.AuxDib);
  platform::CloseClipboard();

  EXPECT_EQ(MyPreviewPrint(window_), 0);
  EXPECT_TRUE(std::filesystem::exists(spool + "/job1.pdf"));
  preview_->Close();
  platform::SetPrintSpooler(nullptr);
}

TEST_F(GeneralPreviewTest, AWpgDrawingIsDrawnIntoTheWindow) {
  // A fixture of tools/make_wpg_fixtures.py: a red triangle at the top right of 400 x 300.
  const std::filesystem::path root =
      std::filesystem::path(hgtest::DataPath("x")).parent_path().parent_path().parent_path().parent_path().parent_path();
  const std::string file = (root / "lanvik32/documents/tests/data/wpg/wpg2_lines.wpg").string();
  ASSERT_TRUE(platform::SetWindowSurfaceSize(window_, 400, 300));
  settings_.block->PreviewAreaWidth = 400;
  settings_.block->PreviewAreaHeight = 300;
  ASSERT_TRUE(preview_->OpenFile(file, 24));
  ASSERT_TRUE(preview_->ShowsDrawing());
  // Painted again: white first, then the picture.
  ASSERT_TRUE(preview_->DrawDrawing());
  const auto at = [this](int x, int y) {
    const platform::WindowSurfaceImage image = platform::CopyWindowSurface(window_, platform::RECT{x, y, x + 1, y + 1});
    return image.pixels.empty() ? 0u : image.pixels[0] & 0xFFFFFF;
  };
  EXPECT_EQ(at(300, 40), 0xFF0000u);
  EXPECT_EQ(at(5, 150), 0xFFFFFFu);
}

}  // namespace
}  // namespace harrowg9
