#include "platform/draw/rle_codec.h"

namespace platform::draw {

namespace {

class RleWriter {
 public:
  RleWriter(const DibFormat& format, BYTE* rows, std::vector<std::uint8_t>* written)
      : format_(format), rows_(rows), written_(written) {
    if (written_) written_->assign(static_cast<std::size_t>(format.width) * format.height, 0);
  }

  // False once the picture is full: nothing more can be placed.
  bool Put(int value) {
    if (y_ >= format_.height) {
      overran_ = true;
      return false;
    }
    if (x_ >= format_.width) {
      overran_ = true;
      ++x_;
      return true;
    }
    BYTE* row = rows_ + format_.Stride() * y_;
    if (format_.bitCount == 8) {
      row[x_] = static_cast<BYTE>(value);
    } else {
      BYTE& cell = row[x_ >> 1];
      cell = (x_ & 1) ? static_cast<BYTE>((cell & 0xF0) | (value & 0x0F)) : static_cast<BYTE>((cell & 0x0F) | (value << 4));
    }
    if (written_) (*written_)[static_cast<std::size_t>(y_) * format_.width + x_] = 1;
    ++x_;
    return true;
  }
  void EndOfLine() {
    x_ = 0;
    ++y_;
  }
  void Delta(int dx, int dy) {
    x_ += dx;
    y_ += dy;
    if (x_ > format_.width || y_ > format_.height) overran_ = true;
  }
  bool overran() const { return overran_; }

 private:
  const DibFormat& format_;
  BYTE* rows_;
  std::vector<std::uint8_t>* written_;
  int x_ = 0;
  int y_ = 0;
  bool overran_ = false;
};

// Pixels of a stored row as one value each.
std::vector<int> RowValues(const DibFormat& format, const BYTE* row) {
  std::vector<int> values(format.width);
  for (int x = 0; x < format.width; ++x) {
    values[x] = format.bitCount == 8 ? row[x] : ((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
  }
  return values;
}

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

bool DecodeRle(DWORD compression, const BYTE* data, std::size_t size, const DibFormat& format, BYTE* rows,
               std::vector<std::uint8_t>* written) {
  const bool nibbles = compression == BI_RLE4;
  RleWriter writer(format, rows, written);
  std::size_t pos = 0;
  while (pos + 1 < size) {
    const int count = data[pos];
    const int code = data[pos + 1];
    pos += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) {
        const int value = nibbles ? ((i & 1) ? code & 0x0F : code >> 4) : code;
        if (!writer.Put(value)) return false;
      }
      continue;
    }
    switch (code) {
      case 0:
        writer.EndOfLine();
        break;
      case 1:
        return !writer.overran();
      case 2:
        if (pos + 1 >= size) return false;
        writer.Delta(data[pos], data[pos + 1]);
        pos += 2;
        break;
      default: {
        const std::size_t bytes = nibbles ? (static_cast<std::size_t>(code) + 1) / 2 : code;
        if (pos + bytes > size) return false;
        for (int i = 0; i < code; ++i) {
          const BYTE b = data[pos + (nibbles ? i / 2 : i)];
          const int value = nibbles ? ((i & 1) ? b & 0x0F : b >> 4) : b;
          if (!writer.Put(value)) return false;
        }
        pos += (bytes + 1) & ~static_cast<std::size_t>(1);
        break;
      }
    }
  }
  return false;
}

std::vector<BYTE> EncodeRle(DWORD compression, const DibFormat& format, const BYTE* rows) {
  const bool nibbles = compression == BI_RLE4;
  std::vector<BYTE> out;
  for (int y = 0; y < format.height; ++y) {
    const std::vector<int> v = RowValues(format, rows + format.Stride() * y);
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
      const std::size_t count = j - i;
      if (count >= 3) {
        EmitLiteral(out, v, i, count, nibbles);
      } else {
        for (std::size_t k = 0; k < count; ++k) {
          out.push_back(1);
          out.push_back(static_cast<BYTE>(nibbles ? v[i + k] << 4 : v[i + k]));
        }
      }
      i = j;
    }
    out.push_back(0);
    out.push_back(y + 1 < format.height ? 0 : 1);
  }
  return out;
}

}  // namespace platform::draw
