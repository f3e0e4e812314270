// Loading 1-2-3 and Works worksheet files and their WK3 format companions.
#include "lanvik32/sheets/lotus_reader.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "lanvik32/sheets/lotus_records.h"
#include "platform/base/files.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kOutOfMemoryText = 483;
constexpr std::uint16_t kBeginningOfFile = 0x0000;
constexpr std::uint16_t kWorksBeginning = 0x00FF;

bool ReadImage(const char* path, std::string& bytes) {
  bytes.clear();
  return path != nullptr && *path != '\0' && platform::ReadWholeFile(path, bytes);
}

}  // namespace

const std::array<std::uint32_t, 256> kSheetPalette = {
    0xFFFFFF, 0xFFEFCE, 0xFFFFC2, 0xFFFFD0, 0xE0FFBF, 0xE0FFDF, 0xE0FFFF, 0xC2EFFF, 0xE0F1FF, 0xE0E0FF, 0xE8E0FF,
    0xF1E0FF, 0xFFE0FF, 0xFFE0F5, 0xFFE0E6, 0xFFFFFF, 0xFFFFDC, 0xFFE1B0, 0xFFE180, 0xF1F1B4, 0xC2FF91, 0xC1FFD5,
    0xC1FFFF, 0xA1E2FF, 0xC0E1FF, 0xBFBFFF, 0xD2BFFF, 0xE1BFFF, 0xFFC1FD, 0xFFC0E4, 0xFFC0CE, 0xF7F7F7, 0xFFC0B6,
    0xFFC281, 0xFFFF35, 0xF1F180, 0x80FF80, 0x82FFCA, 0x80FFFF, 0x82E0FF, 0x82C0FF, 0x9F9FFF, 0xC29FFF, 0xE29FFF,
    0xE19FFF, 0xFF9FCF, 0xFF9FA9, 0xEFEFEF, 0xFF9F9F, 0xFF9F71, 0xFFFF00, 0xE0E074, 0x41FF32, 0x42FFC7, 0x42FFFF,
    0x3FC0FF, 0x819FE2, 0x8080FF, 0xC082FF, 0xE081FF, 0xFF7FFF, 0xFF82C2, 0xFF82A0, 0xE1E1E1, 0xFF8080, 0xFF8141,
    0xE1E118, 0xE1E140, 0x00FF00, 0x00FFB2, 0x00FFFF, 0x00BFFF, 0x5291EF, 0x6181FF, 0xA160FF, 0xC062FF, 0xFF5FFF,
    0xFF60AF, 0xFF6088, 0xD2D2D2, 0xFF4040, 0xFF421E, 0xFFBF18, 0xE1E100, 0x00E100, 0x00E1AD, 0x00E0E0, 0x00A1E0,
    0x2181FF, 0x4181FF, 0x8242FF, 0xC140FF, 0xFF42F9, 0xFF40A0, 0xFF4070, 0xC0C0C0, 0xFF1F35, 0xFF1F10, 0xFF8100,
    0xBFBF00, 0x00C200, 0x00C196, 0x00C1C2, 0x0082BF, 0x0080FF, 0x4141FF, 0x8122FF, 0xC222FF, 0xFF22FF, 0xF52B97,
    0xFF2259, 0xB2B2B2, 0xE01F25, 0xE12000, 0xE26200, 0xA1A100, 0x00A000, 0x009F82, 0x008080, 0x4181C0, 0x0062E1,
    0x4100FF, 0x6200E1, 0xC200FF, 0xFF00FF, 0xFF0080, 0xFF0041, 0xA2A2A2, 0xC20000, 0xFF0000, 0xBF4100, 0x808000,
    0x008000, 0x008250, 0x006062, 0x0060A0, 0x0041C2, 0x4022C2, 0x4100C2, 0x8100FF, 0xE000E0, 0xDF007F, 0xC20041,
    0x8F8F8F, 0xA00000, 0xE10000, 0xA13F00, 0x626200, 0x006000, 0x00603C, 0x004041, 0x004080, 0x0083E2, 0x4040C2,
    0x4000A2, 0x6000A1, 0xA1009F, 0xC0007F, 0x9F000F, 0x808080, 0x600000, 0xC21212, 0x824200, 0x424200, 0x004200,
    0x004023, 0x00323F, 0x002F80, 0x0000FF, 0x2020A0, 0x2200A1, 0x400080, 0x800080, 0x820040, 0x800000, 0x727272,
    0x400000, 0xA12212, 0x601000, 0x313100, 0x003100, 0x002F22, 0x002041, 0x002060, 0x0020C2, 0x2222C0, 0x000080,
    0x1F007F, 0x40005F, 0x620042, 0x620012, 0x5F5F5F, 0x200000, 0x622100, 0x412000, 0x212100, 0x002100, 0x00201F,
    0x001F2F, 0x00204F, 0x0000E0, 0x0000A1, 0x000061, 0x1F0062, 0x200042, 0x400040, 0x410012, 0x4F4F4F, 0x100000,
    0x522210, 0x2F1100, 0x101000, 0x001000, 0x00120C, 0x00121F, 0x001040, 0x0000C2, 0x0000AF, 0x00004F, 0x000040,
    0x110031, 0x1F002F, 0x22000F, 0x404040, 0xD0B1A1, 0xE0A175, 0xD2B06A, 0xC0C27C, 0x82C168, 0x81C097, 0x7FC2BC,
    0x71B2CF, 0xB1B1D2, 0x9F9FE0, 0xC0A1E0, 0xE29FDE, 0xEF91EB, 0xE29FC8, 0xF18FBC, 0x2F2F2F, 0x7F604F, 0xA16252,
    0x806210, 0x82823F, 0x3F621F, 0x3C613E, 0x37605E, 0x104160, 0x424282, 0x6260A1, 0x624181, 0x603181, 0x602162,
    0x622152, 0x813F62, 0x000000,
};

int ClassifySheetFile(std::string_view bytes) {
  const std::optional<LotusRecord> first = ReadLotusRecord(bytes, 0);
  // A short first record still tells the two-byte-header kind by its length.
  const auto byteAt = [&](std::size_t at) { return at + 4 < bytes.size() ? static_cast<unsigned char>(bytes[at + 4]) : 0; };
  if (bytes.size() < 4) return 0;
  const unsigned opcode = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
  const auto length = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8);
  if (opcode == kBeginningOfFile) {
    if (length <= 2) return kLotusClassic;
    if (!first) return 0;
    if (byteAt(0) == 0x00 && byteAt(1) == 0x10) return kLotusWk3;
    if (byteAt(0) == 0x02 && byteAt(1) == 0x10) return kLotusWk4;
    return 0;
  }
  if (opcode == kWorksBeginning && byteAt(0) == 0x04 && byteAt(1) == 0x04) return kLotusWorks;
  return 0;
}

int LoadSheetFile(const char* path, SheetFileImage& image) {
  image = SheetFileImage{};
  if (!ReadImage(path, image.bytes)) return 0;
  if (image.bytes.empty()) {
    ShowViewerError(kOutOfMemoryText);
    return 0;
  }
  image.kind = ClassifySheetFile(image.bytes);
  if (image.kind == 0) {
    image.bytes.clear();
    return 0;
  }
  if (ViewerSettingsBlock* block = SettingsBlock()) {
    block->SheetFileKind = static_cast<std::uint16_t>(image.kind);
    block->SheetCurrencyCountry = 0;
    block->LoadedFileSize = static_cast<std::uint32_t>(image.bytes.size());
  }
  return image.kind;
}

std::string FormatCompanionPath(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return std::string(path.substr(0, dot + 1)) + "fm3";
}

bool LoadFormatCompanion(const char* path, SheetFileImage& companion) {
  companion = SheetFileImage{};
  if (!ReadImage(path, companion.bytes)) return false;
  const std::optional<LotusRecord> first = ReadLotusRecord(companion.bytes, 0);
  if (!first || first->opcode != kBeginningOfFile || first->length <= 2 || first->Byte(0) != 0x07 ||
      first->Byte(1) != 0x80) {
    companion.bytes.clear();
    return false;
  }
  companion.kind = kLotusWk3;
  return true;
}

void CreateSheetPalette() {
  ViewerSettingsBlock* block = SettingsBlock();
  if (block == nullptr) return;
  std::vector<unsigned char> buffer(sizeof(platform::LOGPALETTE) + sizeof(platform::PALETTEENTRY) * kSheetPalette.size());
  auto* palette = reinterpret_cast<platform::LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<platform::WORD>(kSheetPalette.size());
  for (std::size_t i = 0; i < kSheetPalette.size(); ++i) {
    palette->palPalEntry[i] = {static_cast<platform::BYTE>(kSheetPalette[i] >> 16),
                               static_cast<platform::BYTE>(kSheetPalette[i] >> 8),
                               static_cast<platform::BYTE>(kSheetPalette[i]), 0};
  }
  if (block->PaletteEntries != nullptr && block->PaletteColorCount >= kSheetPalette.size()) {
    block->PaletteEntries->palVersion = palette->palVersion;
    block->PaletteEntries->palNumEntries = palette->palNumEntries;
    std::copy_n(palette->palPalEntry, kSheetPalette.size(), block->PaletteEntries->palPalEntry);
  }
  if (block->DisplayPalette != nullptr) platform::DeleteObject(block->DisplayPalette);
  block->DisplayPalette = platform::CreatePalette(palette);
}

}  // namespace lanvik32
