#pragma once
// Run-length coding of 4- and 8-bit pictures (BI_RLE4, BI_RLE8) in both directions. The decoder
// never writes outside the picture: runs past a row's end or past the top row are cut off and
// reported.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/draw/dib_format.h"

namespace platform::draw {

// Decodes run-length data one stored row at a time, bottom row first, so that a picture can be
// read without holding all of its rows.
class RleRowDecoder {
 public:
  // `format` describes the decoded rows; it must outlive the decoder.
  RleRowDecoder(DWORD compression, const BYTE* data, std::size_t size, const DibFormat& format);

  // The next stored row: the pixels the data sets are written into `row` (the format's
  // uncompressed layout), the others keep what it held; `written`, when given, gets one byte per
  // pixel, 1 for each pixel set. False once every row was given.
  bool NextRow(BYTE* row, std::uint8_t* written);
  // Whether the data ran past the picture or ended without its end-of-picture mark; reads what
  // follows the rows given so far without placing it.
  bool Damaged();

 private:
  // Runs the codes that place pixels in row `y_` (into `row`, or nowhere when null) until the
  // data leaves that row.
  void DecodeCurrentRow(BYTE* row, std::uint8_t* written);
  // False once the picture is full: nothing more can be placed.
  bool Put(int value, BYTE* row, std::uint8_t* written);

  bool nibbles_;
  const BYTE* data_;
  std::size_t size_;
  const DibFormat& format_;
  std::size_t pos_ = 0;
  int x_ = 0;
  int y_ = 0;       // the stored row the data has reached
  int given_ = 0;   // rows handed out
  bool stopped_ = false;  // no code is read any more
  bool damaged_ = false;
};

// Decodes `data` into the format's uncompressed stored rows (`rows` holds ImageBytes(), bottom
// row first). `written`, when given, gets one byte per pixel (stored order) set to 1 for every
// pixel the data set; pixels skipped by a delta keep what `rows` held. False when the data ran
// past the picture or ended without its end-of-picture mark.
bool DecodeRle(DWORD compression, const BYTE* data, std::size_t size, const DibFormat& format, BYTE* rows,
               std::vector<std::uint8_t>* written = nullptr);

// Appends one uncompressed stored row as BI_RLE8 or BI_RLE4 codes, ended by an end-of-line mark,
// or by the end-of-picture mark when it is the last row.
void EncodeRleRow(DWORD compression, const DibFormat& format, const BYTE* row, bool last, std::vector<BYTE>& out);

// Encodes uncompressed stored rows (bottom row first) as BI_RLE8 or BI_RLE4 data.
std::vector<BYTE> EncodeRle(DWORD compression, const DibFormat& format, const BYTE* rows);

}  // namespace platform::draw
