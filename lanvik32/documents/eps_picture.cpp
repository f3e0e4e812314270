// The picture of a PostScript program that draws one from data that follows it. The program is
// read as a stream of tokens from its "EPSF" line on: definitions of names (numbers and
// procedures) are kept, and the first `image` or `colorimage` met outside a procedure, or the
// first call of a kept procedure that draws one, gives the picture's width, height, bits and
// what reads its data: a procedure that reads hexadecimal strings (run-length packets of them
// where a procedure on the way is named for runs), or the program's file through filters
// decoded here. Its data follows the token that drew it. A program that passes its
// figures on following lines to a drawing procedure named "DisplayImage" is read that way
// instead; when that procedure draws through an image dictionary, it is followed to the
// dictionary's data source. Data behind a filter not decoded here gives no picture.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/documents/eps_preview.h"
#include "lanvik32/documents/postscript_filters.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/packed_dib.h"

namespace lanvik32 {

namespace {

// Procedures call each other no deeper than a picture's program needs, and a drawing procedure
// is followed for no more tokens than one needs.
constexpr int kDeepestCall = 8;
constexpr int kMostSteps = 100000;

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

// How a procedure reads its data: hexadecimal strings, itself or through procedures it calls;
// run-length packets of them where a procedure on the way is named for it ("readrlestring"), as
// level-1 programs without filters decode runs themselves.
enum class HexReading { kNone, kHex, kRunLength };

bool NamedForRuns(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("rle") != std::string::npos;
}

HexReading ReadingOf(const std::vector<Token>& body, const Definitions& names, int depth = 0) {
  if (depth > 8) return HexReading::kNone;
  for (const Token& token : body) {
    if (token.text == "readhexstring") return HexReading::kHex;
    if (token.body) {
      if (const HexReading inner = ReadingOf(*token.body, names, depth + 1); inner != HexReading::kNone) return inner;
    }
    const auto called = names.procedures.find(token.text);
    if (called == names.procedures.end()) continue;
    const HexReading inner = ReadingOf(*called->second, names, depth + 1);
    if (inner == HexReading::kHex && NamedForRuns(token.text)) return HexReading::kRunLength;
    if (inner != HexReading::kNone) return inner;
  }
  return HexReading::kNone;
}

struct PictureCall {
  int width = 0, height = 0, bits = 0;
  int components = 1;
  bool planar = false;  // one procedure per colour component, each reading whole rows
  std::vector<std::string> filters;  // the file read through these; none: hexadecimal strings
  bool runLength = false;            // the hexadecimal bytes are run-length packets
  std::string colormap;              // red, green, blue of each index, for a colour-mapped picture
};

// The filters of `currentfile /A filter /B filter ...` that ends at the token before `operand`,
// which moves back to the `currentfile`. Nothing unless the chain starts at the program's file.
std::optional<std::vector<std::string>> FiltersBefore(const std::vector<Token>& tokens, std::size_t& operand) {
  std::vector<std::string> filters;
  while (operand >= 2 && tokens[operand - 1].text == "filter" && tokens[operand - 2].text.size() > 1 &&
         tokens[operand - 2].text[0] == '/') {
    filters.insert(filters.begin(), tokens[operand - 2].text.substr(1));
    operand -= 2;
  }
  if (filters.empty() || operand == 0 || tokens[operand - 1].text != "currentfile") return std::nullopt;
  --operand;
  return filters;
}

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
  if (operand > 0 && tokens[operand - 1].text == "filter") {
    // One source read through filters: the samples of all components in turn.
    const std::optional<std::vector<std::string>> filters = FiltersBefore(tokens, operand);
    if (!filters || call.planar) return std::nullopt;
    for (const std::string& filter : *filters)
      if (!KnownPostScriptFilter(filter)) return std::nullopt;
    call.filters = *filters;
  } else {
    for (int i = 0; i < (call.planar ? call.components : 1); ++i) {
      const Token* procedure = previous();
      // `{ ... } bind` binds the procedure and leaves it in place.
      if (procedure != nullptr && procedure->text == "bind") procedure = previous();
      if (procedure == nullptr) return std::nullopt;
      procedures.push_back(procedure);
    }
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
    // A procedure given by name reads as the body it names.
    const std::vector<Token> named{*procedure};
    const HexReading reading = ReadingOf(procedure->body ? *procedure->body : named, names);
    if (reading == HexReading::kNone) return std::nullopt;
    call.runLength = reading == HexReading::kRunLength;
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

// Run-length packets of hexadecimal bytes: a count up to 127 is followed by count + 1 bytes as
// they are, a larger one by one byte that stands 257 - count times.
class RunLengthReader {
 public:
  RunLengthReader(std::string_view data, std::size_t at) : hex_(data, at) {}
  bool Byte(BYTE& value) {
    if (literal_ == 0 && repeats_ == 0) {
      BYTE count = 0;
      if (!hex_.Byte(count)) return false;
      if (count <= 127) {
        literal_ = count + 1;
      } else {
        if (!hex_.Byte(repeated_)) return false;
        repeats_ = 257 - count;
      }
    }
    if (literal_ > 0) {
      --literal_;
      return hex_.Byte(value);
    }
    --repeats_;
    value = repeated_;
    return true;
  }

 private:
  HexReader hex_;
  int literal_ = 0;
  int repeats_ = 0;
  BYTE repeated_ = 0;
};

// Bytes already decoded, one at a time.
class BytesReader {
 public:
  explicit BytesReader(std::string bytes) : bytes_(std::move(bytes)) {}
  bool Byte(BYTE& value) {
    if (at_ >= bytes_.size()) return false;
    value = static_cast<BYTE>(bytes_[at_++]);
    return true;
  }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// Where the data after a token starts: the one blank that ends the token is the scanner's
// (a carriage return and line feed count as one).
std::size_t AfterToken(std::string_view file, std::size_t end) {
  if (end < file.size() && file[end] == '\r' && end + 1 < file.size() && file[end + 1] == '\n') return end + 2;
  if (end < file.size() && std::isspace(static_cast<unsigned char>(file[end]))) return end + 1;
  return end;
}

std::size_t SampleRowBytes(const PictureCall& call) { return (static_cast<std::size_t>(call.bits) * call.width + 7) / 8; }

bool Fits(const PictureCall& call) {
  if (call.width <= 0 || call.height <= 0) return false;
  return static_cast<std::uint64_t>(call.width) * static_cast<std::uint64_t>(call.height) <= kMostPicturePixels;
}

// A new picture of the call's size and depth: grey ramps for 1, 4 and 8 bits, or the colour map.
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
    if (static_cast<std::size_t>(i) * 3 + 2 < call.colormap.size()) {
      const auto* rgb = reinterpret_cast<const BYTE*>(call.colormap.data()) + i * 3;
      picture.Colors()[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
    }
  }
  return dib;
}

// Rows of samples into the picture, top row first; colour samples come as red, green, blue
// (interleaved, or one row of each in turn) and are stored blue first.
template <typename Reader>
void DecodeRows(HGLOBAL dib, const PictureCall& call, Reader& samplesIn) {
  LockedDib picture(dib);
  if (!picture.HasRows()) return;
  const std::size_t rowBytes = SampleRowBytes(call);
  std::vector<BYTE> samples(rowBytes * call.components);
  bool more = true;
  for (int y = 0; y < call.height && more; ++y) {
    // A row the data ends in keeps the samples read.
    std::fill(samples.begin(), samples.end(), BYTE{0});
    for (BYTE& sample : samples)
      if (!(more = samplesIn.Byte(sample))) break;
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
  if (call.runLength) {
    RunLengthReader runs(file, dataStart);
    DecodeRows(dib, call, runs);
  } else if (call.filters.empty()) {
    HexReader hex(file, dataStart);
    DecodeRows(dib, call, hex);
  } else {
    const std::size_t expected = SampleRowBytes(call) * call.components * static_cast<std::size_t>(call.height);
    BytesReader samples(DecodePostScriptData(file.substr(std::min(dataStart, file.size())), call.filters, expected));
    DecodeRows(dib, call, samples);
  }
  SettingsBlock()->WorkDib = dib;
}

// Whether the procedure, or one it calls, reads its picture through an image dictionary. Each
// procedure is looked through once.
bool DrawsThroughDataSource(const std::vector<Token>& body, const Definitions& names,
                            std::set<const std::vector<Token>*>& seen) {
  if (!seen.insert(&body).second) return false;
  for (const Token& token : body) {
    if (token.text == "/DataSource") return true;
    if (token.body && DrawsThroughDataSource(*token.body, names, seen)) return true;
    const auto called = names.procedures.find(token.text);
    if (called != names.procedures.end() && DrawsThroughDataSource(*called->second, names, seen)) return true;
  }
  return false;
}

// A drawing procedure that reads its figures from the lines after its call (`currentfile buffer
// readline`, then `token pop /name exch def` for each) and a colour map with `readhexstring`,
// and draws through an image dictionary whose /DataSource names the filters its samples pass
// through. The procedure is followed as far as the picture needs: figures, sums and products of
// them, conditions on them and the branches they choose, calls of procedures, strings read,
// colour spaces and the dictionary's entries, up to `image`.
class DataSourceWalk {
 public:
  DataSourceWalk(std::string_view file, std::size_t at, const Definitions& names)
      : file_(file), at_(at), names_(names) {}

  // The picture the procedure draws; nothing when it draws none this walk can follow, or one
  // whose data lies behind a filter not decoded here.
  std::optional<PictureCall> Run(const std::vector<Token>& body) {
    Walk(body, 0);
    return picture_;
  }
  // Where the samples start, once Run gave a picture.
  std::size_t DataStart() const { return at_; }

 private:
  void Walk(const std::vector<Token>& body, int depth);
  // What the tokens at `i` do for the picture's description; false when the walk must stop.
  bool Step(const std::vector<Token>& body, std::size_t& i, int depth);
  std::optional<double> Pop() {
    if (numbers_.empty()) return std::nullopt;
    const std::optional<double> value = numbers_.back();
    numbers_.pop_back();
    return value;
  }
  std::optional<double> ValueOfToken(const Token& token) const {
    if (IsNumber(token.text)) return std::strtod(token.text.c_str(), nullptr);
    const auto figure = figures_.find(token.text);
    if (figure != figures_.end()) return figure->second;
    return std::nullopt;
  }
  // The rest of the line at the data's position; the position moves past its end.
  void ReadLine();
  std::optional<double> NextFigure();
  void Describe(const std::vector<Token>& body, std::size_t i);
  void Finish();

  std::string_view file_;
  std::size_t at_;
  const Definitions& names_;
  std::map<std::string, double> figures_;
  std::map<std::string, std::size_t> stringSizes_;
  std::map<std::string, std::string> strings_;  // what readhexstring read into them
  std::vector<std::optional<double>> numbers_;
  std::vector<std::optional<bool>> conditions_;
  std::vector<const std::vector<Token>*> procedures_;
  std::vector<std::string> keys_;
  std::optional<std::size_t> stringSize_;  // of the `string` made last
  std::string line_;
  std::size_t linePosition_ = 0;
  bool stopped_ = false;
  int steps_ = 0;
  PictureCall call_;
  bool sourceNamed_ = false;
  int colorComponents_ = 0;  // of the colour space set: 1 grey, 3 RGB; 0 none usable
  std::string colormapName_;
  std::optional<PictureCall> picture_;
};

void DataSourceWalk::Walk(const std::vector<Token>& body, int depth) {
  if (depth > kDeepestCall) {
    stopped_ = true;
    return;
  }
  for (std::size_t i = 0; i < body.size() && !stopped_; ++i)
    if (!Step(body, i, depth)) stopped_ = true;
}

bool DataSourceWalk::Step(const std::vector<Token>& body, std::size_t& i, int depth) {
  if (++steps_ > kMostSteps) return false;
  const Token& token = body[i];
  const std::string& word = token.text;
  if (token.body) {
    procedures_.push_back(token.body.get());
    return true;
  }
  if (const std::optional<double> value = ValueOfToken(token)) {
    numbers_.push_back(value);
    return true;
  }
  if (word == "token") {
    // `token pop /name exch def`: the line's next figure is named.
    if (i + 4 < body.size() && body[i + 1].text == "pop" && body[i + 2].text.size() > 1 && body[i + 2].text[0] == '/' &&
        body[i + 3].text == "exch" && body[i + 4].text == "def") {
      const std::optional<double> figure = NextFigure();
      if (!figure) return false;
      figures_[body[i + 2].text.substr(1)] = *figure;
      i += 4;
    }
    return true;
  }
  if (word == "readline") {
    ReadLine();
    return true;
  }
  if (word == "readhexstring") {
    const auto size = i > 0 ? stringSizes_.find(body[i - 1].text) : stringSizes_.end();
    if (size == stringSizes_.end()) return false;
    HexReader hex(file_, at_);
    std::string& bytes = strings_[size->first];
    bytes.clear();
    BYTE value = 0;
    while (bytes.size() < size->second && hex.Byte(value)) bytes += static_cast<char>(value);
    at_ = hex.Position();
    return true;
  }
  if (word == "mul" || word == "add" || word == "sub" || word == "idiv") {
    const std::optional<double> b = Pop(), a = Pop();
    std::optional<double> result;
    if (a && b) {
      if (word == "mul") result = *a * *b;
      else if (word == "add") result = *a + *b;
      else if (word == "sub") result = *a - *b;
      else if (TruncateToInt(*b) != 0) result = TruncateToInt(*a) / TruncateToInt(*b);
    }
    numbers_.push_back(result);
    return true;
  }
  if (word == "eq" || word == "ne" || word == "gt" || word == "lt" || word == "ge" || word == "le") {
    const std::optional<double> b = Pop(), a = Pop();
    std::optional<bool> holds;
    if (a && b) {
      holds = word == "eq" ? *a == *b : word == "ne" ? *a != *b : word == "gt" ? *a > *b
            : word == "lt" ? *a < *b : word == "ge" ? *a >= *b : *a <= *b;
    }
    conditions_.push_back(holds);
    return true;
  }
  if (word == "if" || word == "ifelse") {
    const std::size_t branches = word == "if" ? 1 : 2;
    if (procedures_.size() < branches || conditions_.empty() || !conditions_.back()) return false;
    const bool holds = *conditions_.back();
    conditions_.pop_back();
    const std::vector<Token>* otherwise = branches == 2 ? procedures_.back() : nullptr;
    if (branches == 2) procedures_.pop_back();
    const std::vector<Token>* then = procedures_.back();
    procedures_.pop_back();
    const std::vector<Token>* chosen = holds ? then : otherwise;
    if (chosen != nullptr) Walk(*chosen, depth + 1);
    return true;
  }
  if (word == "string") {
    const std::optional<double> size = Pop();
    if (size && *size >= 0 && *size <= 256 * 3) stringSize_ = static_cast<std::size_t>(*size);
    return true;
  }
  if (word == "def") {
    if (!keys_.empty()) {
      const std::string key = keys_.back();
      keys_.pop_back();
      const std::optional<double> value = Pop();
      if (stringSize_) stringSizes_[key] = *stringSize_;
      else if (value) figures_[key] = *value;
    }
    stringSize_.reset();
    numbers_.clear();
    return true;
  }
  if (word == "/DataSource" || word == "/Width" || word == "/Height" || word == "/BitsPerComponent" ||
      word == "setcolorspace") {
    Describe(body, i);
    return true;
  }
  if (word == "image") {
    Finish();
    return false;
  }
  if (word.size() > 1 && word[0] == '/') {
    keys_.push_back(word.substr(1));
    return true;
  }
  const auto called = names_.procedures.find(word);
  if (called != names_.procedures.end()) {
    Walk(*called->second, depth + 1);
    return true;
  }
  // Any other operator leaves nothing the walk reads.
  numbers_.clear();
  stringSize_.reset();
  return true;
}

void DataSourceWalk::Describe(const std::vector<Token>& body, std::size_t i) {
  const std::string& word = body[i].text;
  if (word == "setcolorspace") {
    colorComponents_ = 0;
    colormapName_.clear();
    if (i == 0) return;
    if (body[i - 1].text == "/DeviceGray") colorComponents_ = 1;
    if (body[i - 1].text == "/DeviceRGB") colorComponents_ = 3;
    if (body[i - 1].text != "]" || i < 2) return;
    // `[ /Indexed /DeviceRGB highest lookup ]`: the lookup string holds the colour map.
    std::size_t open = i - 1;
    while (open > 0 && body[open].text != "[") --open;
    if (open + 3 < i && body[open + 1].text == "/Indexed" && body[open + 2].text == "/DeviceRGB") {
      colormapName_ = body[i - 2].text;
      colorComponents_ = 1;
    }
    return;
  }
  if (word != "/DataSource") {
    const std::optional<double> value = i + 1 < body.size() ? ValueOfToken(body[i + 1]) : std::nullopt;
    const int number = value ? TruncateToInt(*value) : 0;
    if (word == "/Width") call_.width = number;
    if (word == "/Height") call_.height = number;
    if (word == "/BitsPerComponent") call_.bits = number;
    return;
  }
  // `/DataSource source /A filter /B filter ...`; a filter with a dictionary of parameters is
  // one this reader does not know.
  call_.filters.clear();
  sourceNamed_ = true;
  for (std::size_t j = i + 2; j < body.size();) {
    if (body[j].text == "<<") {
      call_.filters.push_back("<<");
      while (j < body.size() && body[j].text != ">>") ++j;
      j += 3;
    } else if (j + 1 < body.size() && body[j].text.size() > 1 && body[j].text[0] == '/' && body[j + 1].text == "filter") {
      call_.filters.push_back(body[j].text.substr(1));
      j += 2;
    } else {
      break;
    }
  }
}

void DataSourceWalk::Finish() {
  if (!sourceNamed_ || call_.filters.empty()) return;
  for (const std::string& filter : call_.filters)
    if (!KnownPostScriptFilter(filter)) return;
  if (!colormapName_.empty()) {
    const auto colormap = strings_.find(colormapName_);
    if (colormap == strings_.end() || call_.bits != 8) return;
    call_.colormap = colormap->second;
  } else if (colorComponents_ == 3) {
    if (call_.bits != 8) return;
    call_.components = 3;
  } else if (colorComponents_ != 1 || (call_.bits != 1 && call_.bits != 4 && call_.bits != 8)) {
    return;
  }
  picture_ = call_;
}

void DataSourceWalk::ReadLine() {
  const std::size_t end = std::min(file_.find_first_of("\r\n", at_), file_.size());
  line_ = std::string(file_.substr(at_, end - at_));
  linePosition_ = 0;
  at_ = end;
  if (at_ < file_.size() && file_[at_] == '\r') ++at_;
  if (at_ < file_.size() && file_[at_] == '\n') ++at_;
}

std::optional<double> DataSourceWalk::NextFigure() {
  while (linePosition_ < line_.size() && std::isspace(static_cast<unsigned char>(line_[linePosition_]))) ++linePosition_;
  const std::size_t start = linePosition_;
  while (linePosition_ < line_.size() && !std::isspace(static_cast<unsigned char>(line_[linePosition_]))) ++linePosition_;
  const std::string text = line_.substr(start, linePosition_ - start);
  if (!IsNumber(text)) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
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
    const std::size_t dataStart = AfterToken(file, current.end);
    if (current.text == "image" || current.text == "colorimage") {
      if (const auto call = CallAt(tokens, tokens.size() - 1, names)) MakePicture(file, *call, dataStart);
      return 0;
    }
    if (current.text == "DisplayImage") {
      const auto display = names.procedures.find(current.text);
      std::set<const std::vector<Token>*> seen;
      if (display == names.procedures.end() || !DrawsThroughDataSource(*display->second, names, seen)) {
        ReadDisplayImage(file, current.end);
      } else {
        DataSourceWalk walk(file, dataStart, names);
        if (const auto call = walk.Run(*display->second)) MakePicture(file, *call, walk.DataStart());
      }
      return 0;
    }
    const auto called = names.procedures.find(current.text);
    if (called != names.procedures.end()) {
      if (const auto index = PictureIndex(*called->second)) {
        if (const auto call = CallAt(*called->second, *index, names)) MakePicture(file, *call, dataStart);
        return 0;
      }
    }
    // A procedure run in place: its operands may stand before it as well as in it.
    if (current.text == "exec" && tokens.size() >= 2 && tokens[tokens.size() - 2].body) {
      const std::vector<Token>& body = *tokens[tokens.size() - 2].body;
      if (const auto index = PictureIndex(body)) {
        std::vector<Token> run(tokens.begin(), tokens.end() - 2);
        run.insert(run.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(*index) + 1);
        if (const auto call = CallAt(run, run.size() - 1, names)) MakePicture(file, *call, dataStart);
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
