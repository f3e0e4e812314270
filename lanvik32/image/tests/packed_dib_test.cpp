/*
 * Checks packed DIBs, where header, colour table and pixels share one memory block, from
 * allocation through pixel access, header reading, conversion and palette building, and then the
 * recognition of graphic files by their leading bytes. A typical test builds a picture with
 * AllocateDib or MakeDib, keeps the handle in a ScopedDib and looks into the block through a
 * LockedDib. The LockedDib is declared after the ScopedDib it reads from, so it is destroyed
 * first, while the handle still has its owner. Colours are compared through Rgbs, and pixel bytes
 * are read directly where the storage order matters.
 */
#include "lanvik32/image/packed_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hgtest/test_root.h"
#include "lanvik32/image/dib_palette.h"
#include "lanvik32/image/median_cut_palette.h"
#include "lanvik32/image/tests/dib_test_support.h"
#include "lanvik32/lanvik32.h"

namespace lanvik32 {
namespace {

// A depth between two supported ones goes up to the next (2 becomes 4, 12 becomes 16), while 40,
// above the largest, becomes 4. Rows are padded to a multiple of four bytes: 9 pixels of 4 bits
// need 36 bits, so 5 bytes, stored as 8. With 16 table entries and 3 rows that block is 40 + 64 +
// 24 = 128 bytes.
TEST(PackedDib, AllocationRoundsTheDepthAndSizesRowsAndTable) {
  struct Case {
    int askedBits;
    WORD bits;
    LONG width;
    std::size_t rowBytes;
    DWORD colors;
  };
  const Case cases[] = {
      {0, 1, 9, 4, 2},    {2, 4, 9, 8, 16},   {5, 8, 5, 8, 256}, {12, 16, 3, 8, 0},
      {24, 24, 1, 4, 0},  {30, 32, 2, 8, 0},  {40, 4, 1, 4, 16},
  };
  for (const Case& c : cases) {
    ScopedDib dib(AllocateDib(c.width, 3, c.askedBits));
    ASSERT_TRUE(dib) << c.askedBits;
    LockedDib picture(dib.get());
    ASSERT_TRUE(picture.HasRows());
    const BITMAPINFOHEADER& header = picture.Header();
    EXPECT_EQ(header.biBitCount, c.bits) << c.askedBits;
    EXPECT_EQ(picture.Layout().rowBytes, c.rowBytes) << c.askedBits;
    EXPECT_EQ(header.biSizeImage, c.rowBytes * 3) << c.askedBits;
    EXPECT_EQ(DibNumColors(picture.Data()), c.colors) << c.askedBits;
    EXPECT_EQ(FindDibBits(picture.Data()), picture.Data() + 40 + c.colors * 4) << c.askedBits;
    EXPECT_EQ(picture.Size(), 40 + c.colors * 4 + c.rowBytes * 3) << c.askedBits;
    // A damaged file must never show what memory held before: every byte starts out zero.
    for (std::size_t i = 40; i < picture.Size(); ++i) ASSERT_EQ(picture.Data()[i], 0) << c.askedBits << " @" << i;
  }
  // An empty width, a negative height and a size whose byte count does not fit in 32 bits must
  // each give a null handle, not a small block.
  EXPECT_EQ(AllocateDib(0, 1, 8), nullptr);
  EXPECT_EQ(AllocateDib(1, -1, 8), nullptr);
  EXPECT_EQ(AllocateDib(0x7FFFFFFF, 0x7FFFFFFF, 24), nullptr);
}

TEST(PackedDib, VgaPaletteFillsTheTableAheadOfZeroPixels) {
  ScopedDib dib(AllocateDibWithVgaPalette(8, 4, 2, 0));
  LockedDib picture(dib.get());
  ASSERT_TRUE(picture.HasRows());
  EXPECT_EQ(picture.Header().biClrUsed, 256u);
  // The 16 VGA colours repeat through the 256 entries, so entry 17 equals entry 1.
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(Rgbs({EntryOf(picture.Colors()[i])}), Rgbs({Vga16Palette()[i % 16]})) << i;
  ScopedDib mono(AllocateDibWithVgaPalette(1, 9, 2, 5));
  LockedDib small(mono.get());
  ASSERT_TRUE(small.HasRows());
  EXPECT_EQ(small.Header().biClrUsed, 2u);
  // The block has room for 256 entries (1024 bytes) although biClrUsed says 2. Nine 1-bit pixels
  // take a 4-byte row, and two rows make the last 8 bytes.
  EXPECT_EQ(small.Size(), 40u + 1024 + 8);
  for (std::size_t i = 0; i < small.Layout().imageBytes; ++i) EXPECT_EQ(small.Bits()[i], 0);
}

TEST(PackedDib, PixelHelpersAddressRowsFromTheBottomAndPackFromTheHighBits) {
  struct Case {
    WORD bits;
    DWORD value;
    BYTE firstByte;  // of stored row 0 after writing pixel 1 (pixel 0 stays 0)
  };
  // Pixel 1 is the second highest bit at 1 bit (0x40) and the low half of the byte at 4 bits
  // (0x0A). At 8 bits it has byte 1 to itself, so byte 0 stays zero.
  const Case cases[] = {{1, 1, 0x40}, {4, 0xA, 0x0A}, {8, 0x5C, 0x00}};
  for (const Case& c : cases) {
    ScopedDib dib(AllocateDib(3, 2, c.bits));
    LockedDib picture(dib.get());
    // Here y counts stored rows from the bottom, whereas GetDibPixelAddress below counts from the
    // top. Mixing the two flips the picture.
    ASSERT_TRUE(SetDibPixel(1, 0, c.value, picture.Data()));
    DWORD read = 0;
    ASSERT_TRUE(GetDibPixel(1, 0, &read, picture.Data()));
    EXPECT_EQ(read, c.value);
    EXPECT_EQ(picture.StoredRow(0)[0], c.firstByte) << c.bits;
    int bitOffset = -1;
    // Picture row 1 (from the top) is stored row 0 of a two-row picture.
    EXPECT_EQ(GetDibPixelAddress(picture.Data(), 1, 1, &bitOffset), DibRowAddress(picture.Data(), 1, 0));
    EXPECT_EQ(bitOffset, static_cast<int>(c.bits % 8 == 0 ? 0 : c.bits));
  }
  ScopedDib deep(AllocateDib(1, 1, 24));
  LockedDib picture(deep.get());
  EXPECT_EQ(picture.Layout().rowBytes, 4u);
  // A 24-bit pixel is stored blue, green, red, so RGB(1, 2, 3) becomes 03 02 01, and one zero byte
  // pads the row to four.
  ASSERT_TRUE(SetDibPixel(0, 0, RGB(1, 2, 3), picture.Data()));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(picture.Bits()), 4), std::string("\x03\x02\x01\x00", 4));
  DWORD read = 0;
  EXPECT_FALSE(GetRowPixel(0, &read, picture.Bits(), 16));
}

TEST(PackedDib, HeaderReadWidensAndCompletes) {
  ScopedDib dib(AllocateDib(5, 3, 4));
  {
    LockedDib picture(dib.get());
    // With the size cleared, ReadDibHeader has to work it out: 5 pixels of 4 bits take 3 bytes,
    // padded to 4, times 3 rows gives 12. The inner scope destroys the LockedDib before the handle
    // is read again.
    picture.Header().biSizeImage = 0;
  }
  BITMAPINFOHEADER header;
  ASSERT_TRUE(ReadDibHeader(dib.get(), &header));
  EXPECT_EQ(header.biSizeImage, 12u);
  EXPECT_EQ(header.biClrUsed, 16u);
  EXPECT_FALSE(ReadDibHeader(nullptr, &header));
}

// Found by the BMP reader's fuzz target: a 16-bit picture with masks and a colour count of 86
// (recipe: a 40-byte header, BI_BITFIELDS, biClrUsed 86, 5-6-5 masks, pixels) had its count read
// as 86 table entries behind the 12 bytes of masks. Masks hold no table, and no count may pass
// 256.
TEST(PackedDib, ColourCountsThatNameNoStoredTableReadNothingPastTheBlock) {
  // Builds the block by hand so that the header can carry counts AllocateDib would not write. The
  // pixel area is 256 bytes, enough for 16 x 4 at up to 32 bits. A caller asking for BI_BITFIELDS
  // must pass at least 12 table bytes, because the masks are copied there.
  const auto make = [](WORD bitCount, DWORD compression, DWORD colorsUsed, std::size_t tableBytes) {
    HGLOBAL handle = nullptr;
    const std::size_t imageBytes = 16 * 4 * 4;
    BYTE* data = LockNewBlock(sizeof(BITMAPINFOHEADER) + tableBytes + imageBytes, handle);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(data);
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 16;
    header->biHeight = 4;
    header->biPlanes = 1;
    header->biBitCount = bitCount;
    header->biCompression = compression;
    header->biClrUsed = colorsUsed;
    if (compression == BI_BITFIELDS) {
      const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(data + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
    }
    platform::GlobalUnlock(handle);
    return handle;
  };
  // Only 12 + 256 = 268 bytes follow this header, so 86 entries of 4 bytes (344) would already run
  // past the block.
  ScopedDib masked(make(16, BI_BITFIELDS, 86, 12));
  EXPECT_EQ(LayoutOf(masked.get()).colors, 0u);
  ScopedDib converted(DIBFromDIB(masked.get(), 0, 8, 1, 1, 0));
  EXPECT_TRUE(converted);
  // The block does hold a full 256-entry table, so the count alone is what makes both the lock and
  // the conversion refuse it.
  ScopedDib overcounted(make(8, BI_RGB, 0xFFFFFFFFu, 256 * 4));
  EXPECT_FALSE(LockedDib(overcounted.get()));
  EXPECT_FALSE(DIBFromDIB(overcounted.get(), 0, 24, 0, 0, 0));
}

TEST(PackedDib, ConversionToItsOwnFormatIsAByteCopy) {
  for (const WORD bits : {1, 4, 8, 24}) {
    // Indexed pictures use only the values 0 and 1, which fit even the 1-bit depth.
    ScopedDib dib(MakeDib(5, 3, bits, bits <= 8 ? Vga16Palette() : PaletteColors{},
                          [&](LONG x, LONG y) { return Pattern(x, y, bits) % (bits <= 8 ? 2u : 0x1000000u); }));
    ScopedDib copy(DIBFromDIB(dib.get(), BI_RGB, bits, 1, 3, 0));
    ASSERT_TRUE(copy) << bits;
    LockedDib a(dib.get()), b(copy.get());
    ASSERT_EQ(a.Size(), b.Size());
    EXPECT_EQ(std::memcmp(a.Data(), b.Data(), a.Size()), 0) << bits;
  }
}

TEST(PackedDib, APictureWithATableIsShownWithExactlyItsTable) {
  PaletteColors table;
  // Blue wraps at 256, so entry 37 has 259 - 256 = 3. The mixed order makes a sorted or rebuilt
  // table show up as a difference.
  for (int i = 0; i < 256; ++i) table.push_back(EntryOf(static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7)));
  ScopedDib dib(MakeDib(4, 4, 8, table, [](LONG x, LONG y) { return static_cast<DWORD>(x + 4 * y); }));
  LockedDib picture(dib.get());
  for (int kind = 0; kind <= 4; ++kind) EXPECT_EQ(Rgbs(DibPaletteColors(picture, kind, 256)), Rgbs(table)) << kind;
}

TEST(PackedDib, ABudgetKeepsTheMostUsedColoursFirst) {
  // 300 pixels of one colour, 100 of another: the first must stay ahead.
  ScopedDib dib(MakeDib(20, 20, 24, {}, [](LONG, LONG y) { return y < 15 ? 0x2060A0u : 0xF01010u; }));
  LockedDib picture(dib.get());
  // The tolerance of 8 lets the palette builder round a colour, but the order is exact: the
  // 300-pixel colour comes first and is also the one kept when the budget is 1.
  const PaletteColors two = PaletteWithBudget(picture, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NEAR(two[0].peRed, 0x20, 8);
  EXPECT_NEAR(two[0].peBlue, 0xA0, 8);
  EXPECT_NEAR(two[1].peRed, 0xF0, 8);
  const PaletteColors one = PaletteWithBudget(picture, 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(Rgbs(one), Rgbs({two[0]}));
}

TEST(PackedDib, MedianCutReservesAndCoversTheCube) {
  // Red follows x and blue follows y in steps of 16, which gives 16 x 16 = 256 different colours.
  ScopedDib dib(MakeDib(16, 16, 24, {}, [](LONG x, LONG y) { return static_cast<DWORD>(x * 16) << 16 | static_cast<DWORD>(y * 16); }));
  LockedDib picture(dib.get());
  const struct {
    int kind;
    std::size_t reserved;
  } cases[] = {{0, 0}, {1, 2}, {2, 20}, {3, 216}};
  for (const auto& c : cases) {
    // The reserved entries come first and the picture's own colours fill the rest, for example 256
    // - 216 = 40 for kind 3. The inverse table may name only the picture's entries, hence the
    // lower bound on each index.
    const MedianCutResult cut = MedianCutPalette(picture, 256, c.kind);
    ASSERT_LE(cut.colors.size(), 256u);
    ASSERT_EQ(cut.inverse.size(), kInverseTableSize);
    if (c.kind == 2) {
      EXPECT_EQ(Rgbs({cut.colors[8]}), Rgbs({EntryOf(192, 220, 192)}));
    }
    if (c.kind == 3) {
      EXPECT_EQ(Rgbs({cut.colors[0], cut.colors[215]}), Rgbs({EntryOf(255, 255, 255), EntryOf(0, 0, 0)}));
    }
    // The picture's 256 colours fill every box the reserve leaves.
    EXPECT_EQ(cut.colors.size(), 256u) << c.kind;
    for (const BYTE index : cut.inverse) ASSERT_GE(index, c.reserved) << c.kind;
  }
}

TEST(PackedDib, FileTypeComesFromTheFirstBytes) {
  // The BM rows put the info header's size at offset 14: 40, 12, 124 and 64 are accepted, 48 is
  // not. The two 128-byte rows starting with 0x0A differ only in byte 2, the run-length flag, and
  // the one without it is refused.
  const struct {
    std::string bytes;
    int code;
  } cases[] = {
      {"GIF", 202},
      {"GIF89a and more", 202},
      {std::string("\xFF\xD8\xFF\xE0", 4), 203},
      {std::string("\x89PNG\r\n\x1A\n", 8), 209},
      {std::string("II*\0", 4), 208},
      {std::string("MM\0*", 4), 208},
      {std::string("BM") + std::string(12, '\0') + std::string("\x28\0\0\0", 4), 201},
      {std::string("BM") + std::string(12, '\0') + std::string("\x0C\0\0\0", 4), 201},
      {std::string("BM") + std::string(12, '\0') + std::string("\x7C\0\0\0", 4), 201},
      {std::string("BM") + std::string(12, '\0') + std::string("\x40\0\0\0", 4), 201},
      {std::string("BM") + std::string(12, '\0') + std::string("\x30\0\0\0", 4), 0},
      {"IC", 1},
      {"PT", 2},
      {std::string("\x0A\x05\x01\x08", 4) + std::string(61, '\0') + "\x01" + std::string(62, '\0'), 205},
      {std::string("\x0A\x05\x00\x08", 4) + std::string(61, '\0') + "\x01" + std::string(62, '\0'), 0},
      {"plain text", 0},
      {"", 0},
  };
  const std::string folder = hgtest::MakeTempDir("types");
  for (const auto& c : cases) {
    const std::string path = folder + "/file";
    hgtest::WriteFile(path, c.bytes);
    // Starting from -1 shows that the call itself writes 0 for an unknown file.
    int code = -1;
    EXPECT_EQ(DetectGraphicFileType(path.c_str(), &code), c.code != 0 ? 1 : 0) << c.bytes;
    EXPECT_EQ(code, c.code) << c.bytes;
  }
  int code = -1;
  EXPECT_EQ(DetectGraphicFileType((folder + "/missing").c_str(), &code), 0);
}

}  // namespace
}  // namespace lanvik32
