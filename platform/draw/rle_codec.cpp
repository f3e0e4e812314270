/*
 * Translates between uncompressed 4- or 8-bit rows and run-length codes. Decoding is a small state
 * machine that keeps its place in the data and in the picture between calls: NextRow runs the
 * codes of one row, DecodeCurrentRow reads them and Put places single pixels. Damaged drains what
 * is left, so it belongs after the last wanted row. Encoding works row by row without state,
 * choosing between runs and literal stretches.
 */
#include "platform/draw/rle_codec.h"

#include <cstring>

namespace platform::draw {

namespace {

// Pixels of a stored row as one value each.
std::vector<int> RowValues(const DibFormat& format, const BYTE* row) {
  std::vector<int> values(format.width);
  for (int x = 0; x < format.width; ++x) {
    // At 4 bits the even pixel is in the high half of the byte: 0xA3 holds 10, then 3.
    values[x] = format.bitCount == 8 ? row[x] : ((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
  }
  return values;
}

// Writes a literal stretch: a zero, the count, then the pixels, padded to an even number of bytes.
// Five 4-bit pixels 1 2 3 4 5 become 00 05 12 34 50 00. The count must be 3 to 255, since 0, 1 and
// 2 after a zero are marks.
void EmitLiteral(std::vector<BYTE>& out, const std::vector<int>& v, std::size_t from, std::size_t count, bool nibbles) {
  out.push_back(0);
  out.push_back(static_cast<BYTE>(count));
  std::size_t bytes = 0;
  if (nibbles) {
    for (std::size_t i = 0; i < count; i += 2) {
      const int high = v[from + i];
      const int low = i + 1 < count ? v[from + i + 1] : 0;
      out.push_back(static_cast<BYTE>((high << 4) | low));
      ++bytes;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<BYTE>(v[from + i]));
    bytes = count;
  }
  if (bytes & 1) out.push_back(0);
}

}  // namespace

RleRowDecoder::RleRowDecoder(DWORD compression, const BYTE* data, std::size_t size, const DibFormat& format)
    : nibbles_(compression == BI_RLE4), data_(data), size_(size), format_(format) {}

bool RleRowDecoder::NextRow(BYTE* row, std::uint8_t* written) {
  if (given_ >= format_.height) return false;
  if (written) std::memset(written, 0, static_cast<std::size_t>(format_.width));
  // A delta may have moved the data past this row: it keeps what it held.
  if (y_ == given_) DecodeCurrentRow(row, written);
  // Advances even when nothing was decoded. After a stop y_ stays behind given_, so the remaining
  // rows are handed out untouched.
  ++given_;
  return true;
}

// Each pass consumes at least one code or stops, so the loop ends. Rows asked for afterwards
// receive no pixels.
bool RleRowDecoder::Damaged() {
  while (!stopped_) DecodeCurrentRow(nullptr, nullptr);
  return damaged_;
}

bool RleRowDecoder::Put(int value, BYTE* row, std::uint8_t* written) {
  if (y_ >= format_.height) {
    damaged_ = stopped_ = true;
    return false;
  }
  // A pixel past the row's end is dropped but still counted, so decoding goes on and can pick up
  // the next row correctly.
  if (x_ >= format_.width) {
    damaged_ = true;
    ++x_;
    return true;
  }
  if (row) {
    if (format_.bitCount == 8) {
      row[x_] = static_cast<BYTE>(value);
    } else {
      BYTE& cell = row[x_ >> 1];
      // Only one half of the byte changes, because the neighbouring pixel may be one that a delta
      // skipped and that must keep its value.
      cell = (x_ & 1) ? static_cast<BYTE>((cell & 0xF0) | (value & 0x0F)) : static_cast<BYTE>((cell & 0x0F) | (value << 4));
    }
  }
  if (written) written[x_] = 1;
  ++x_;
  return true;
}

void RleRowDecoder::DecodeCurrentRow(BYTE* row, std::uint8_t* written) {
  while (!stopped_) {
    if (pos_ + 1 >= size_) {
      damaged_ = stopped_ = true;
      return;
    }
    const int count = data_[pos_];
    const int code = data_[pos_ + 1];
    pos_ += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        // A 4-bit run alternates between the two halves of its code byte: 05 12 gives 1 2 1 2 1.
        const int value = nibbles_ ? ((i & 1) ? code & 0x0F : code >> 4) : code;
        if (!Put(value, row, written)) return;
      }
      continue;
    }
    switch (code) {
      case 0:
        x_ = 0;
        ++y_;
        return;
      case 1:
        stopped_ = true;
        return;
      case 2: {
        if (pos_ + 1 >= size_) {
          damaged_ = stopped_ = true;
          return;
        }
        const int dx = data_[pos_], dy = data_[pos_ + 1];
        pos_ += 2;
        x_ += dx;
        y_ += dy;
        if (x_ > format_.width || y_ > format_.height) damaged_ = true;
        // A delta keeps the column, so x_ is not reset. Moving up leaves this row, and the codes
        // that follow wait until NextRow reaches the new y_.
        if (dy > 0) return;
        break;
      }
      default: {
        const std::size_t bytes = nibbles_ ? (static_cast<std::size_t>(code) + 1) / 2 : code;
        if (pos_ + bytes > size_) {
          damaged_ = stopped_ = true;
          return;
        }
        for (int i = 0; i < code; ++i) {
          const BYTE b = data_[pos_ + (nibbles_ ? i / 2 : i)];
          const int value = nibbles_ ? ((i & 1) ? b & 0x0F : b >> 4) : b;
          if (!Put(value, row, written)) return;
        }
        // Literal data is padded to an even length: five 4-bit pixels fill 3 bytes, and the
        // position moves by 4.
        pos_ += (bytes + 1) & ~static_cast<std::size_t>(1);
        break;
      }
    }
  }
}

bool DecodeRle(DWORD compression, const BYTE* data, std::size_t size, const DibFormat& format, BYTE* rows,
               std::vector<std::uint8_t>* written) {
  const auto width = static_cast<std::size_t>(format.width);
  if (written) written->assign(width * format.height, 0);
  RleRowDecoder decoder(compression, data, size, format);
  for (int y = 0; y < format.height; ++y)
    decoder.NextRow(rows + format.Stride() * y, written ? written->data() + width * y : nullptr);
  // Catches what follows the last row, such as surplus pixels or a missing end mark.
  return !decoder.Damaged();
}

// Encodes greedily from left to right. In 8 bits, the row 7 7 7 1 2 3 3 becomes 03 07, 01 01, 01
// 02, 02 03 and then the end mark 00 00.
void EncodeRleRow(DWORD compression, const DibFormat& format, const BYTE* row, bool last, std::vector<BYTE>& out) {
  const bool nibbles = compression == BI_RLE4;
  const std::vector<int> v = RowValues(format, row);
  const std::size_t w = v.size();
  std::size_t i = 0;
  while (i < w) {
    std::size_t run = 1;
    while (i + run < w && run < 255 && v[i + run] == v[i]) ++run;
    if (run >= 2) {
      out.push_back(static_cast<BYTE>(run));
      out.push_back(static_cast<BYTE>(nibbles ? (v[i] << 4) | v[i] : v[i]));
      i += run;
      continue;
    }
    // A literal stretch ends where a run of two begins.
    std::size_t j = i;
    while (j < w && j - i < 255 && !(j + 1 < w && v[j] == v[j + 1])) ++j;
    // At least 1: a run of one means the next pixel differs or the row ends, so the scan above
    // always moves forward.
    const std::size_t count = j - i;
    if (count >= 3) {
      EmitLiteral(out, v, i, count, nibbles);
    } else {
      // One or two pixels cannot be a literal, as 00 01 and 00 02 mean end of picture and delta.
      // They go out as runs of length one, with a 4-bit value in the high half, which is read
      // first.
      for (std::size_t k = 0; k < count; ++k) {
        out.push_back(1);
        out.push_back(static_cast<BYTE>(nibbles ? v[i + k] << 4 : v[i + k]));
      }
    }
    i = j;
  }
  out.push_back(0);
  out.push_back(last ? 1 : 0);
}

std::vector<BYTE> EncodeRle(DWORD compression, const DibFormat& format, const BYTE* rows) {
  std::vector<BYTE> out;
  for (int y = 0; y < format.height; ++y)
    EncodeRleRow(compression, format, rows + format.Stride() * y, y + 1 == format.height, out);
  return out;
}

}  // namespace platform::draw
