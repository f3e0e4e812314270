// The picture of a PostScript program that draws one from hexadecimal data. The program is read
// as a stream of tokens from its "EPSF" line on: definitions of names (numbers and procedures)
// are kept, and the first `image` or `colorimage` met outside a procedure, or the first call of a
// kept procedure that draws one, gives the picture's width, height, bits and the procedure that
// reads its data, which must read hexadecimal strings. Its data follows the token that drew it.
// A program that passes its figures on following lines to a drawing procedure named
// "DisplayImage" is read that way instead.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/documents/eps_preview.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

namespace {

// A picture larger than this is not a preview.
constexpr std::uint64_t kLargestPictureBytes = 256u << 20;

struct Token {
  std::string text;  // "{" for a procedure, whose tokens are `body`
  std::shared_ptr<std::vector<Token>> body;
  std::size_t end = 0;  // offset after the token in the file
};

class Lexer {
 public:
  explicit Lexer(std::string_view data, std::size_t start) : data_(data), at_(start) {}
  std::size_t Position() const { return at_; }
  // The next token at this level; nothing at the end of the data or of a procedure.
  std::optional<Token> Next() {
    while (at_ < data_.size()) {
      const char c = data_[at_];
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else if (c == '%') {
        while (at_ < data_.size() && data_[at_] != '\n' && data_[at_] != '\r') ++at_;
      } else if (c == '(') {
        SkipString();
      } else if (c == '<' && (at_ + 1 >= data_.size() || data_[at_ + 1] != '<')) {
        const std::size_t close = data_.find('>', at_);
        at_ = close == std::string_view::npos ? data_.size() : close + 1;
      } else if (c == '}') {
        ++at_;
        return std::nullopt;
      } else if (c == '{') {
        ++at_;
        Token procedure{"{", std::make_shared<std::vector<Token>>(), 0};
        // Procedures nest no deeper than a program needs; deeper ones are passed over whole.
        if (++depth_ < kDeepestProcedure) {
          while (auto inner = Next()) procedure.body->push_back(std::move(*inner));
        } else {
          while (Next()) {
          }
        }
        --depth_;
        procedure.end = at_;
        return procedure;
      } else {
        const std::size_t start = at_;
        if (std::strchr("[]", c) != nullptr) {
          ++at_;
        } else if (c == '<' || c == '>') {
          at_ = std::min(at_ + 2, data_.size());
        } else {
          ++at_;
          while (at_ < data_.size() && !std::isspace(static_cast<unsigned char>(data_[at_])) &&
                 std::strchr("{}[]()<>/%", data_[at_]) == nullptr)
            ++at_;
        }
        return Token{std::string(data_.substr(start, at_ - start)), nullptr, at_};
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr int kDeepestProcedure = 64;
  void SkipString() {
    int nesting = 0;
    while (at_ < data_.size()) {
      const char c = data_[at_++];
      if (c == '\\') {
        ++at_;
      } else if (c == '(') {
        ++nesting;
      } else if (c == ')' && --nesting == 0) {
        return;
      }
    }
  }
  std::string_view data_;
  std::size_t at_;
  int depth_ = 0;
};

struct Definitions {
  std::map<std::string, double> numbers;
  std::map<std::string, std::shared_ptr<std::vector<Token>>> procedures;
};

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end != nullptr && *end == '\0';
}

std::optional<double> ValueOf(const Token& token, const Definitions& names) {
  if (IsNumber(token.text)) return std::strtod(token.text.c_str(), nullptr);
  const auto found = names.numbers.find(token.text);
  if (found != names.numbers.end()) return found->second;
  return std::nullopt;
}

// Whether the procedure reads hexadecimal strings, itself or through procedures it calls.
bool ReadsHex(const std::vector<Token>& body, const Definitions& names, int depth = 0) {
  if (depth > 8) return false;
  for (const Token& token : body) {
    if (token.text == "readhexstring") return true;
    if (token.body && ReadsHex(*token.body, names, depth + 1)) return true;
    const auto called = names.procedures.find(token.text);
    if (called != names.procedures.end() && ReadsHex(*called->second, names, depth + 1)) return true;
  }
  return false;
}

struct PictureCall {
  int width = 0, height = 0, bits = 0;
  int components = 1;
  bool planar = false;  // one procedure per colour component, each reading whole rows
};

// The picture drawn by the `image` or `colorimage` at `index` of the tokens, from the operands
// before it.
std::optional<PictureCall> CallAt(const std::vector<Token>& tokens, std::size_t index, const Definitions& names) {
  PictureCall call;
  std::size_t operand = index;
  const auto previous = [&]() -> const Token* { return operand == 0 ? nullptr : &tokens[--operand]; };
  std::vector<const Token*> procedures;
  if (tokens[index].text == "colorimage") {
    const Token* count = previous();
    const Token* multiple = previous();
    if (count == nullptr || multiple == nullptr) return std::nullopt;
    const std::optional<double> components = ValueOf(*count, names);
    if (!components || (*components != 1 && *components != 3)) return std::nullopt;
    call.components = TruncateToInt(*components);
    call.planar = multiple->text == "true" && call.components > 1;
  }
  for (int i = 0; i < (call.planar ? call.components : 1); ++i) {
    const Token* procedure = previous();
    if (procedure == nullptr) return std::nullopt;
    procedures.push_back(procedure);
  }
  // The matrix: `[ ... ]` or one name.
  const Token* last = previous();
  if (last != nullptr && last->text == "]") {
    while (last != nullptr && last->text != "[") last = previous();
  }
  const Token* bits = previous();
  const Token* height = previous();
  const Token* width = previous();
  if (bits == nullptr || height == nullptr || width == nullptr) return std::nullopt;
  for (const Token* procedure : procedures) {
    const bool hex = procedure->body ? ReadsHex(*procedure->body, names)
                                     : names.procedures.count(procedure->text) &&
                                           ReadsHex(*names.procedures.at(procedure->text), names);
    if (!hex) return std::nullopt;
  }
  const auto w = ValueOf(*width, names), h = ValueOf(*height, names), b = ValueOf(*bits, names);
  if (!w || !h || !b) return std::nullopt;
  call.width = TruncateToInt(*w);
  call.height = TruncateToInt(*h);
  call.bits = TruncateToInt(*b);
  if (call.components == 3 && call.bits != 8) return std::nullopt;
  if (call.components == 1 && call.bits != 1 && call.bits != 4 && call.bits != 8) return std::nullopt;
  return call;
}

std::optional<std::size_t> PictureIndex(const std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (tokens[i].text == "image" || tokens[i].text == "colorimage") return i;
  return std::nullopt;
}

// Hexadecimal digits from `at` on, two a byte, other characters passed over.
class HexReader {
 public:
  HexReader(std::string_view data, std::size_t at) : data_(data), at_(at) {}
  bool Byte(BYTE& value) {
    int digits = 0;
    value = 0;
    while (at_ < data_.size()) {
      const char c = data_[at_++];
      if (!std::isxdigit(static_cast<unsigned char>(c))) continue;
      const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
      value = static_cast<BYTE>(value << 4 | digit);
      if (++digits == 2) return true;
    }
    return false;
  }
  std::size_t Position() const { return at_; }

 private:
  std::string_view data_;
  std::size_t at_;
};

bool Fits(const PictureCall& call) {
  if (call.width <= 0 || call.height <= 0) return false;
  if (static_cast<std::uint64_t>(call.width) > kLargestPictureBytes ||
      static_cast<std::uint64_t>(call.height) > kLargestPictureBytes)
    return false;
  const std::uint64_t bytes =
      DibRowBytes(static_cast<std::uint64_t>(call.width), static_cast<unsigned>(call.bits * call.components)) *
      static_cast<std::uint64_t>(call.height);
  return bytes <= kLargestPictureBytes;
}

// A new picture of the call's size and depth: grey ramps for 1, 4 and 8 bits.
HGLOBAL NewPicture(const PictureCall& call) {
  const int depth = call.bits * call.components;
  const HGLOBAL dib = AllocateDib(call.width, call.height, depth);
  if (dib == nullptr || depth > 8) return dib;
  LockedDib picture(dib);
  if (!picture) return dib;
  const int levels = 1 << depth;
  for (int i = 0; i < levels && i < static_cast<int>(picture.Layout().colors); ++i) {
    const auto level = static_cast<BYTE>(i * 255 / (levels - 1));
    picture.Colors()[i] = RGBQUAD{level, level, level, 0};
  }
  return dib;
}

// Rows of hexadecimal samples into the picture, top row first; colour samples come as red,
// green, blue (interleaved, or one row of each in turn) and are stored blue first.
void DecodeRows(HGLOBAL dib, const PictureCall& call, HexReader& hex) {
  LockedDib picture(dib);
  if (!picture.HasRows()) return;
  const std::size_t rowBytes = (static_cast<std::size_t>(call.bits) * call.width + 7) / 8;
  std::vector<BYTE> samples(rowBytes * call.components);
  bool more = true;
  for (int y = 0; y < call.height && more; ++y) {
    // A row the data ends in keeps the samples read.
    std::fill(samples.begin(), samples.end(), BYTE{0});
    for (BYTE& sample : samples)
      if (!(more = hex.Byte(sample))) break;
    BYTE* row = picture.PictureRow(y);
    if (call.components == 1) {
      std::copy(samples.begin(), samples.end(), row);
      continue;
    }
    for (int x = 0; x < call.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t from = call.planar ? c * rowBytes + x : static_cast<std::size_t>(x) * 3 + c;
        row[static_cast<std::size_t>(x) * 3 + (2 - c)] = samples[from];
      }
  }
}

void MakePicture(std::string_view file, const PictureCall& call, std::size_t dataStart) {
  if (!Fits(call)) return;
  const HGLOBAL dib = NewPicture(call);
  if (dib == nullptr) return;
  HexReader hex(file, dataStart);
  DecodeRows(dib, call, hex);
  SettingsBlock()->WorkDib = dib;
}

// The figures the drawing procedure reads from the lines after its call: translation, scale,
// label size, columns and rows, class (0 direct colour, 1 colour-mapped) and compression (0
// none, for colours); a colour-mapped picture then gives its kind (1 grey with its depth, 0 a
// colour map).
void ReadDisplayImage(std::string_view file, std::size_t at) {
  const auto line = [&]() {
    while (at < file.size() && (file[at] == '\n' || file[at] == '\r')) ++at;
    const std::size_t end = std::min(file.find_first_of("\r\n", at), file.size());
    const std::string text(file.substr(at, end - at));
    at = end;
    return text;
  };
  for (int skipped = 0; skipped < 3; ++skipped) line();
  PictureCall call;
  const std::string size = line();
  char* rest = nullptr;
  call.width = static_cast<int>(std::strtol(size.c_str(), &rest, 10));
  call.height = static_cast<int>(std::strtol(rest, nullptr, 10));
  const int kind = std::atoi(line().c_str());
  // Run-length packets are not read; grey samples are never packed.
  const bool packed = std::atoi(line().c_str()) != 0;
  if (kind == 0) {
    if (packed) return;
    call.bits = 8;
    call.components = 3;
    MakePicture(file, call, at);
    return;
  }
  if (std::atoi(line().c_str()) != 1) {
    // A colour map of `colors` entries, then one index a pixel.
    if (packed) return;
    const int colors = std::atoi(line().c_str());
    if (colors <= 0 || colors > 256) return;
    call.bits = 8;
    if (!Fits(call)) return;
    const HGLOBAL dib = AllocateDib(call.width, call.height, 8);
    if (dib == nullptr) return;
    HexReader hex(file, at);
    {
      LockedDib picture(dib);
      for (int i = 0; picture && i < colors && i < static_cast<int>(picture.Layout().colors); ++i) {
        BYTE red = 0, green = 0, blue = 0;
        if (!hex.Byte(red) || !hex.Byte(green) || !hex.Byte(blue)) break;
        picture.Colors()[i] = RGBQUAD{blue, green, red, 0};
      }
    }
    DecodeRows(dib, call, hex);
    SettingsBlock()->WorkDib = dib;
    return;
  }
  call.bits = std::atoi(line().c_str());
  if (call.bits != 1 && call.bits != 8) return;
  MakePicture(file, call, at);
}

}  // namespace

int ReadEPSPreviewImage(std::string_view file) {
  const std::size_t header = file.find("EPSF");
  if (header == std::string_view::npos) return 0;
  Lexer lexer(file, std::min(file.find_first_of("\r\n", header), file.size()));
  Definitions names;
  std::vector<Token> tokens;
  while (auto token = lexer.Next()) {
    tokens.push_back(std::move(*token));
    const Token& current = tokens.back();
    if (current.text == "image" || current.text == "colorimage") {
      if (const auto call = CallAt(tokens, tokens.size() - 1, names)) MakePicture(file, *call, current.end);
      return 0;
    }
    if (current.text == "DisplayImage") {
      ReadDisplayImage(file, current.end);
      return 0;
    }
    const auto called = names.procedures.find(current.text);
    if (called != names.procedures.end()) {
      if (const auto index = PictureIndex(*called->second)) {
        if (const auto call = CallAt(*called->second, *index, names)) MakePicture(file, *call, current.end);
        return 0;
      }
    }
    // `/name value def` and `/name { ... } [bind] def`.
    if (current.text == "def" && tokens.size() >= 3) {
      std::size_t value = tokens.size() - 2;
      if (value > 0 && tokens[value].text == "bind") --value;
      if (value > 0 && tokens[value - 1].text.size() > 1 && tokens[value - 1].text[0] == '/') {
        const std::string name = tokens[value - 1].text.substr(1);
        if (tokens[value].body) {
          names.procedures[name] = tokens[value].body;
        } else if (const auto number = ValueOf(tokens[value], names)) {
          names.numbers[name] = *number;
        }
      }
      tokens.clear();
    }
  }
  return 0;
}

}  // namespace lanvik32
