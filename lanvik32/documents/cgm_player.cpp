/*
 * Interprets a binary Computer Graphics Metafile and draws it with GDI calls on the context it is
 * given. RenderCGM loads the file, ElementReader cuts it into elements, and CgmPlayer::Play passes
 * each on by its class to a handler that reads big-endian operands. A handler either draws at once
 * or changes state that later elements use, so precisions, colour settings and the extent count
 * from where they stand in the file. The palette and the preview area live in the shared settings
 * block, and a rendering leaves its changes there.
 */
#include "lanvik32/documents/cgm_player.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "lanvik32/documents/drawing_numbers.h"
#include "lanvik32/documents/flatten_bezier.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/viewer_messages.h"
#include "platform/base/files.h"
#include "platform/base/global_memory.h"
#include "platform/draw/coordinate_mapping.h"
#include "platform/draw/device_context.h"
#include "platform/draw/drawing.h"
#include "platform/draw/fonts.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/palettes.h"
#include "platform/draw/text_output.h"

namespace lanvik32 {

namespace {

constexpr platform::UINT kNoMemoryText = 483;
constexpr std::size_t kPaletteSize = 256;
// One byte of lfFaceName stays free for the closing zero.
constexpr std::size_t kFaceNameLimit = 31;
// The length field of a header has five bits; with all of them set, partitions with their own
// length words follow.
constexpr int kLongForm = 31;

// One element: its class, id and parameter bytes (the partitions of a long form joined).
struct Element {
  int elementClass = 0;
  int id = 0;
  bool longForm = false;
  bool continued = false;        // a long form of more than one partition
  std::size_t firstLength = 0;  // bytes of the first partition
  // Views either the loaded data or this element's own joined string, so a copy of a continued
  // element would still look into the original.
  std::string_view params;
  std::string joined;  // the partitions' bytes when there are several
};

// The elements of the loaded data, each at an even offset; nothing once an element would reach
// past the end of the data.
class ElementReader {
 public:
  explicit ElementReader(std::string_view data) : data_(data) {}
  bool Next(Element& element) {
    // Odd-sized parameters are followed by a padding byte: a header at 0 with 3 bytes ends at 5,
    // and the next header is read at 6.
    at_ += at_ & 1;
    if (at_ + 2 > data_.size()) return false;
    const unsigned header = Word(at_);
    at_ += 2;
    element = Element{};
    // From the top: four bits of class, seven of id, five of length. 0x0022 is class 0, id 1 with
    // 2 parameter bytes.
    element.elementClass = static_cast<int>(header >> 12);
    element.id = static_cast<int>((header >> 5) & 0x7F);
    const std::size_t length = header & 0x1F;
    if (length != kLongForm) {
      if (at_ + length > data_.size()) return false;
      element.params = data_.substr(at_, length);
      element.firstLength = length;
      at_ += length;
      return true;
    }
    element.longForm = true;
    bool first = true;
    bool more = true;
    // Each partition starts with a word: the top bit says that another follows, the other 15 give
    // its length. Words 0x8004 and 0x0002 make one element of 6 bytes whose firstLength is 4.
    while (more) {
      if (at_ + 2 > data_.size()) return false;
      const unsigned word = Word(at_);
      at_ += 2;
      const std::size_t part = word & 0x7FFF;
      more = (word & 0x8000) != 0;
      if (at_ + part > data_.size()) return false;
      if (first) {
        element.firstLength = part;
        element.params = data_.substr(at_, part);
        first = false;
      } else {
        // A single partition stays a view into the data; bytes are copied once a second one turns
        // up.
        if (element.joined.empty()) element.joined.assign(element.params);
        element.joined.append(data_.substr(at_, part));
        element.continued = true;
      }
      at_ += part;
    }
    // Set after the last append, since growing the string may move its bytes and leave an earlier
    // view dangling.
    if (element.continued) element.params = element.joined;
    return true;
  }

 private:
  unsigned Word(std::size_t at) const {
    // The casts to unsigned char keep bytes above 127 from being sign-extended into the upper
    // bits. Callers have checked that two bytes are there.
    return static_cast<unsigned>(static_cast<unsigned char>(data_[at])) << 8 | static_cast<unsigned char>(data_[at + 1]);
  }
  std::string_view data_;
  std::size_t at_ = 0;
};

// Big-endian operands of one element; a read past its parameters gives 0 and marks it short.
class Operands {
 public:
  explicit Operands(std::string_view params) : params_(params) {}
  unsigned Byte() {
    if (at_ + 1 > params_.size()) return RanShort();
    return static_cast<unsigned char>(params_[at_++]);
  }
  unsigned Word() {
    // The high byte gets a statement of its own because C++ leaves the order of two calls around |
    // open; the other order would swap the bytes. Signed32 does the same with its words.
    const unsigned high = Byte();
    return high << 8 | Byte();
  }
  // The cast brings back the sign: 0xFFFE becomes -2.
  int Signed16() { return static_cast<std::int16_t>(Word()); }
  int Signed32() {
    const unsigned high = Word();
    return static_cast<std::int32_t>(high << 16 | Word());
  }
  std::size_t Left() const { return at_ < params_.size() ? params_.size() - at_ : 0; }
  bool Short() const { return short_; }
  // A string: a length byte, or 255 and partial strings each announced by a word (bit 15:
  // another follows).
  std::string Text() {
    std::string text;
    const unsigned length = Byte();
    if (length != 255) return Take(length);
    bool more = true;
    while (more && !short_) {
      const unsigned word = Word();
      more = (word & 0x8000) != 0;
      text += Take(word & 0x7FFF);
    }
    return text;
  }

 private:
  // Jumps to the end, so reads after the first short one fail too. That lets a handler read all
  // its operands and test Short() once afterwards.
  unsigned RanShort() {
    short_ = true;
    at_ = params_.size();
    return 0;
  }
  // Hands out what is left when the count asks for more: a length byte of 5 followed by two
  // characters gives those two and marks the operands short.
  std::string Take(std::size_t count) {
    const std::size_t taken = std::min<std::size_t>(count, Left());
    if (taken < count) short_ = true;
    std::string text(params_.substr(std::min(at_, params_.size()), taken));
    at_ += taken;
    return text;
  }
  std::string_view params_;
  std::size_t at_ = 0;
  bool short_ = false;
};

// The lowest and highest value of red, green and blue in direct colours. The defaults let 8-bit
// values through unchanged.
struct ColourExtent {
  std::array<int, 3> low{0, 0, 0};
  std::array<int, 3> high{255, 255, 255};
};

// The interpreter's state for one file.
class CgmPlayer {
 public:
  CgmPlayer(platform::HDC dc, bool intoMetafile) : dc_(dc), intoMetafile_(intoMetafile) {}
  ~CgmPlayer();
  CgmPlayer(const CgmPlayer&) = delete;
  CgmPlayer& operator=(const CgmPlayer&) = delete;

  void ResetPalette();
  // 1 END METAFILE, 0 a failure, -1 go on.
  int Play(const Element& element);

 private:
  enum class Outcome { Go, Fail, End };
  Outcome Descriptor(const Element& element, Operands& in);
  Outcome Control(const Element& element, Operands& in);
  Outcome Primitive(const Element& element, Operands& in);
  Outcome Attribute(const Element& element, Operands& in);

  void RealizeSharedPalette();
  void PaintBackground(platform::COLORREF color);
  std::optional<platform::COLORREF> DirectColour(Operands& in);
  // Nothing: the element is ignored; a failure sets `failed`.
  std::optional<platform::COLORREF> ColourOperand(Operands& in, bool& failed);
  void MapExtent(Operands& in);
  platform::POINT Point(Operands& in) {
    const int x = vdcReal_ ? in.Signed32() : in.Signed16();
    const int y = vdcReal_ ? in.Signed32() : in.Signed16();
    // Metafile y grows upwards and window y downwards, so y is mirrored about the extent: with
    // corners at 0 and 100, flip_ is 100 and y 10 becomes 90. MapExtent has to run first to set
    // flip_.
    return platform::POINT{x, TruncateToInt(static_cast<double>(flip_) - y)};
  }
  // The callers let through 16-bit coordinates alone, so a point takes four bytes; a shorter
  // remainder is dropped.
  std::vector<platform::POINT> Points(Operands& in) {
    std::vector<platform::POINT> points;
    while (in.Left() >= 4) points.push_back(Point(in));
    return points;
  }
  bool IntegerVdc() const { return !vdcReal_ && vdcPrecision_ == 16; }
  void DrawOpen(const std::vector<platform::POINT>& points);
  template <typename Draw>
  void DrawClosed(Draw draw);
  void Arc(Operands& in, bool elliptical, int closing);
  void Bezier(const Element& element, Operands& in);
  void Text(Operands& in);

  platform::HDC dc_;
  bool intoMetafile_;
  platform::HPALETTE previousPalette_ = nullptr;
  std::vector<platform::PALETTEENTRY> palette_ = std::vector<platform::PALETTEENTRY>(kPaletteSize);
  // How many entries go into the GDI palette; palette_ itself keeps its full size.
  unsigned paletteCount_ = 2;
  bool vdcReal_ = false;
  int vdcPrecision_ = 16;
  int colourPrecision_ = 8;
  int indexPrecision_ = 8;
  // One more than the highest index allowed, so a valid index is below it.
  unsigned colourIndices_ = 64;
  ColourExtent extent_;
  bool directColour_ = false;
  bool isotropic_ = true;
  platform::COLORREF lineColour_ = 0xFFFFFF, textColour_ = 0xFFFFFF, fillColour_ = 0xFFFFFF, edgeColour_ = 0xFFFFFF;
  int lineStyle_ = platform::PS_SOLID, edgeStyle_ = platform::PS_SOLID;
  bool edgeVisible_ = false;
  int interiorStyle_ = 1;
  int hatchStyle_ = platform::HS_HORIZONTAL;
  platform::LOGFONT font_{};
  std::vector<std::string> fontList_;
  bool haveFontList_ = false;
  std::optional<platform::COLORREF> lastColour_;
  bool backgroundPainted_ = false;
  platform::RECT window_{0, 0, 0, 0};  // origin and extent of VDC EXTENT
  int flip_ = 0;
};

// Puts back the palette the context came with. The last one made lives on as DisplayPalette and
// must not stay selected in a context the caller may delete.
CgmPlayer::~CgmPlayer() {
  if (previousPalette_ != nullptr) platform::SelectPalette(dc_, previousPalette_, platform::FALSE);
}

// The palette buffer and DisplayPalette made from it, selected into the context.
void CgmPlayer::RealizeSharedPalette() {
  ViewerSettingsBlock& block = *SettingsBlock();
  if (block.PaletteEntries != nullptr && block.PaletteColorCount > 0) {
    // The shared buffer may be smaller than the palette: with room for 16 colours and 64 in use it
    // gets the first 16, while the context still gets all 64.
    const unsigned kept = std::min<unsigned>(paletteCount_, block.PaletteColorCount);
    block.PaletteEntries->palVersion = 0x300;
    block.PaletteEntries->palNumEntries = static_cast<platform::WORD>(kept);
    std::copy_n(palette_.begin(), kept, block.PaletteEntries->palPalEntry);
  }
  // LOGPALETTE ends in an array of one entry, so the others need extra room behind it.
  std::vector<unsigned char> buffer(sizeof(platform::LOGPALETTE) + kPaletteSize * sizeof(platform::PALETTEENTRY));
  auto* logical = reinterpret_cast<platform::LOGPALETTE*>(buffer.data());
  logical->palVersion = 0x300;
  logical->palNumEntries = static_cast<platform::WORD>(paletteCount_);
  std::copy_n(palette_.begin(), paletteCount_, logical->palPalEntry);
  const platform::HPALETTE made = platform::CreatePalette(logical);
  const platform::HPALETTE replaced = platform::SelectPalette(dc_, made, platform::FALSE);
  // The first palette replaced is the context's own and is kept for the destructor. Later ones
  // were made here and are deleted below.
  if (previousPalette_ == nullptr) previousPalette_ = replaced;
  platform::RealizePalette(dc_);
  // Deleted after the new palette is selected, because the old one may have been selected in this
  // context until then.
  if (block.DisplayPalette != nullptr) platform::DeleteObject(block.DisplayPalette);
  block.DisplayPalette = made;
}

// Starts every file with black at index 0, white at 1 and black in all further entries, so indexed
// colours resolve before any COLOUR TABLE.
void CgmPlayer::ResetPalette() {
  std::fill(palette_.begin(), palette_.end(), platform::PALETTEENTRY{});
  palette_[1] = platform::PALETTEENTRY{255, 255, 255, 0};
  paletteCount_ = 2;
  RealizeSharedPalette();
}

void CgmPlayer::PaintBackground(platform::COLORREF color) {
  // Keeps a later BACKGROUND COLOUR or COLOUR TABLE from painting over what has been drawn.
  backgroundPainted_ = true;
  const platform::HBRUSH brush = platform::CreateSolidBrush(color);
  const platform::HGDIOBJ kept = platform::SelectObject(dc_, brush);
  // In window_ the right and bottom fields hold width and height, which is what PatBlt takes.
  platform::PatBlt(dc_, window_.left, window_.top, window_.right, window_.bottom, platform::PATCOPY);
  platform::SelectObject(dc_, kept);
  platform::DeleteObject(brush);
}

// Reads three channels and stretches each from the colour extent to 0..255. With an extent of
// 0..63, a value of 21 gives 21 * 255 / 63 = 85. Nothing is returned for a precision other than 8
// or 16, as the size of the operands is then unknown.
std::optional<platform::COLORREF> CgmPlayer::DirectColour(Operands& in) {
  if (colourPrecision_ != 8 && colourPrecision_ != 16) return std::nullopt;
  std::array<int, 3> c{};
  for (int i = 0; i < 3; ++i) {
    int value = static_cast<int>(colourPrecision_ == 16 ? in.Word() & 0xFF : in.Byte());
    // Equal bounds would divide by zero, so the value is then used as it stands.
    if (extent_.high[i] != extent_.low[i])
      value = (value - extent_.low[i]) * 255 / (extent_.high[i] - extent_.low[i]);
    // Values outside the extent would otherwise wrap when cast to a byte.
    c[i] = std::clamp(value, 0, 255);
  }
  return platform::RGB(static_cast<platform::BYTE>(c[0]), static_cast<platform::BYTE>(c[1]),
                       static_cast<platform::BYTE>(c[2]));
}

// Direct colours of an unsupported precision set failed, which ends the file. An unsupported index
// precision or missing bytes give nothing without failing, and the caller keeps its old colour.
std::optional<platform::COLORREF> CgmPlayer::ColourOperand(Operands& in, bool& failed) {
  std::optional<platform::COLORREF> colour;
  if (directColour_) {
    colour = DirectColour(in);
    if (!colour) {
      failed = true;
      return std::nullopt;
    }
  } else {
    if (indexPrecision_ != 8 && indexPrecision_ != 16) return std::nullopt;
    const unsigned index = indexPrecision_ == 16 ? in.Word() : in.Byte();
    if (index < colourIndices_ && index < kPaletteSize) {
      // The entry's own colour: recordings carry no palette, so a palette-relative colour
      // would lose it there.
      const platform::PALETTEENTRY& entry = palette_[index];
      colour = platform::RGB(entry.peRed, entry.peGreen, entry.peBlue);
    } else {
      // An index out of range repeats the colour last resolved: black before any.
      colour = lastColour_.value_or(platform::RGB(0, 0, 0));
    }
  }
  // Tested before lastColour_ is set, so a truncated element doesn't change the colour that
  // out-of-range indices repeat.
  if (in.Short()) return std::nullopt;
  lastColour_ = colour;
  return colour;
}

// Lays the picture's coordinates over the output and sets flip_, window_ and the default text
// height. Nothing changes if a corner is missing.
void CgmPlayer::MapExtent(Operands& in) {
  int x1 = vdcReal_ ? in.Signed32() : in.Signed16();
  int y1 = vdcReal_ ? in.Signed32() : in.Signed16();
  const int x2 = vdcReal_ ? in.Signed32() : in.Signed16();
  const int y2 = vdcReal_ ? in.Signed32() : in.Signed16();
  if (in.Short()) return;
  // In 16-bit coordinates this is -32768. It is replaced before the extent and the flip are worked
  // out, so both see 0.
  if ((x1 & 0xFFFF) == 0x8000) x1 = 0;
  if ((y1 & 0xFFFF) == 0x8000) y1 = 0;
  // A recording stays anisotropic, which leaves its proportions to whoever plays it.
  const bool isotropic = !intoMetafile_ && isotropic_;
  platform::SetMapMode(dc_, isotropic ? platform::MM_ISOTROPIC : platform::MM_ANISOTROPIC);
  // The picture spans its two corners, wherever they lie.
  const int extentX = std::max(1, TruncateToInt(std::abs(static_cast<double>(x2) - x1)));
  const int extentY = std::max(1, TruncateToInt(std::abs(static_cast<double>(y2) - y1)));
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  platform::SetWindowOrgEx(dc_, left, top, nullptr);
  platform::SetWindowExtEx(dc_, extentX, extentY, nullptr);
  window_ = platform::RECT{left, top, extentX, extentY};
  ViewerSettingsBlock& block = *SettingsBlock();
  block.MetafileBounds[0] = static_cast<std::int16_t>(x1);
  block.MetafileBounds[1] = static_cast<std::int16_t>(y1);
  block.MetafileBounds[2] = static_cast<std::int16_t>(x2);
  block.MetafileBounds[3] = static_cast<std::int16_t>(y2);
  if (!intoMetafile_) {
    // Has to come before the viewport calls, because it changes the left, top, width and height
    // they read. Without isotropic_ the picture fills the whole area.
    if (isotropic_) FitPreviewAreaToAspect(extentX, extentY);
    platform::SetViewportOrgEx(dc_, block.PreviewAreaLeft, block.PreviewAreaTop, nullptr);
    platform::SetViewportExtEx(dc_, block.PreviewAreaWidth, block.PreviewAreaHeight, nullptr);
  }
  // The sum of both corners mirrors y within the window whichever corner comes first: with 20 and
  // 120 it is 140, so 20 maps to 120 and 120 to 20.
  flip_ = static_cast<std::int16_t>(y1) + static_cast<std::int16_t>(y2);
  // Text gets a hundredth of the longer side until CHARACTER HEIGHT says otherwise; an extent of
  // 2000 by 1000 gives 20.
  font_.lfHeight = std::max(extentX, extentY) / 100;
}

// Sets how later operands are read. INTEGER PRECISION and INDEX PRECISION end the file unless they
// say 16. Ids without a case are passed over.
CgmPlayer::Outcome CgmPlayer::Descriptor(const Element& element, Operands& in) {
  const bool longForm = element.longForm;
  switch (element.id) {
    case 3:  // VDC TYPE
      if (longForm) return Outcome::Fail;
      vdcReal_ = in.Word() == 1;
      break;
    case 4:  // INTEGER PRECISION
      if (longForm || in.Word() != 16) return Outcome::Fail;
      if (!vdcReal_) vdcPrecision_ = 16;
      break;
    case 5:  // REAL PRECISION
      if (longForm) return Outcome::Fail;
      break;
    case 6:  // INDEX PRECISION
      if (longForm || in.Word() != 16) return Outcome::Fail;
      break;
    case 7:  // COLOUR PRECISION
      if (longForm) return Outcome::Fail;
      colourPrecision_ = static_cast<int>(in.Word());
      break;
    case 8:  // COLOUR INDEX PRECISION
      if (longForm) return Outcome::Fail;
      indexPrecision_ = static_cast<int>(in.Word());
      break;
    case 9:  // MAXIMUM COLOUR INDEX
      if (longForm) return Outcome::Fail;
      // Turns the highest index into a count: 255 gives 256. The operand's width follows
      // indexPrecision_, so COLOUR INDEX PRECISION must come earlier in the file.
      colourIndices_ = (indexPrecision_ == 16 ? in.Word() : in.Byte()) + 1;
      break;
    case 10: {  // COLOUR VALUE EXTENT
      if (longForm) return Outcome::Fail;
      // Read into a separate value first, so an element that runs short leaves the old extent
      // whole.
      ColourExtent read;
      for (auto* bound : {&read.low, &read.high})
        for (int& c : *bound) c = static_cast<int>(colourPrecision_ == 16 ? in.Word() & 0xFF : in.Byte());
      if (!in.Short()) extent_ = read;
      break;
    }
    case 13:  // FONT LIST
      // A new list replaces the old one. TEXT FONT INDEX picks names by their position in it.
      fontList_.clear();
      while (in.Left() > 0 && !in.Short()) fontList_.push_back(in.Text());
      haveFontList_ = true;
      break;
    default: break;
  }
  return Outcome::Go;
}

CgmPlayer::Outcome CgmPlayer::Control(const Element& element, Operands& in) {
  const bool longForm = element.longForm;
  // Classes 2 and 3 share this handler. Class 3 is finished inside this block, so the ids in the
  // switch below all belong to class 2.
  if (element.elementClass == 3) {
    if (element.id == 1) {  // VDC INTEGER PRECISION
      if (longForm) return Outcome::Fail;
      // Other precisions are accepted here but felt later: POLYLINE and POLYGON then end the file,
      // and the shapes behind IntegerVdc() are skipped.
      vdcPrecision_ = static_cast<int>(in.Word());
    } else if (element.id == 2 && longForm) {
      return Outcome::Fail;
    }
    return Outcome::Go;
  }
  switch (element.id) {
    case 2:  // COLOUR SELECTION MODE
      if (longForm) return Outcome::Fail;
      directColour_ = in.Word() == 1;
      break;
    case 3:
    case 5:
      if (longForm) return Outcome::Fail;
      break;
    case 6:  // VDC EXTENT
      if (longForm) return Outcome::Fail;
      MapExtent(in);
      break;
    case 7: {  // BACKGROUND COLOUR
      if (longForm) return Outcome::Fail;
      // Read as direct colour whatever the selection mode says.
      const std::optional<platform::COLORREF> colour = DirectColour(in);
      if (!colour) return Outcome::Fail;
      if (in.Short()) break;
      lastColour_ = colour;
      // The background doubles as palette entry 0, so index 0 draws in it. After the first
      // painting the new entry reaches GDI with the next RealizeSharedPalette.
      palette_[0] = platform::PALETTEENTRY{platform::GetRValue(*colour), platform::GetGValue(*colour),
                                           platform::GetBValue(*colour), 0};
      if (!backgroundPainted_) {
        RealizeSharedPalette();
        PaintBackground(*colour);
      }
      break;
    }
    case 10:  // DEVICE VIEWPORT MAPPING
      // Takes effect at the next VDC EXTENT, since MapExtent is what reads it.
      isotropic_ = in.Word() != 0;
      break;
    default: break;
  }
  return Outcome::Go;
}

void CgmPlayer::DrawOpen(const std::vector<platform::POINT>& points) {
  const platform::HPEN pen = platform::CreatePen(lineStyle_, 1, lineColour_);
  const platform::HGDIOBJ kept = platform::SelectObject(dc_, pen);
  platform::Polyline(dc_, points.data(), static_cast<int>(points.size()));
  // GDI objects must be out of the context before they are deleted, so the old pen goes back
  // first. The other drawing methods keep the same order.
  platform::SelectObject(dc_, kept);
  platform::DeleteObject(pen);
}

// Runs the given drawing call with the current fill and edge selected. Interior style 1 fills
// solid, 3 hatches, and other values leave the shape hollow. A hollow shape without a visible edge
// shows nothing.
template <typename Draw>
void CgmPlayer::DrawClosed(Draw draw) {
  platform::HBRUSH brush = nullptr;
  if (interiorStyle_ == 1) brush = platform::CreateSolidBrush(fillColour_);
  if (interiorStyle_ == 3) brush = platform::CreateHatchBrush(hatchStyle_, fillColour_);
  const platform::HPEN pen = edgeVisible_ ? platform::CreatePen(edgeStyle_, 1, edgeColour_) : nullptr;
  const platform::HGDIOBJ keptBrush = platform::SelectObject(
      dc_, brush != nullptr ? static_cast<platform::HGDIOBJ>(brush) : platform::GetStockObject(platform::NULL_BRUSH));
  const platform::HGDIOBJ keptPen = platform::SelectObject(
      dc_, pen != nullptr ? static_cast<platform::HGDIOBJ>(pen) : platform::GetStockObject(platform::NULL_PEN));
  draw();
  platform::SelectObject(dc_, keptBrush);
  platform::SelectObject(dc_, keptPen);
  // Null means a stock object was selected, and those aren't ours to delete.
  if (brush != nullptr) platform::DeleteObject(brush);
  if (pen != nullptr) platform::DeleteObject(pen);
}

// Radii of an ellipse given by its centre and two conjugate diameter end points, taken as axis
// aligned.
void Radii(const platform::POINT& centre, const platform::POINT& first, const platform::POINT& second, int& rx,
           int& ry) {
  // A first point straight above or below the centre gives the vertical radius: centre (50, 50),
  // first (50, 80) and second (70, 50) make ry 30 and rx 20. Otherwise the roles are swapped.
  if (first.x == centre.x) {
    ry = std::abs(first.y - centre.y);
    rx = std::abs(second.x - centre.x);
  } else {
    ry = std::abs(second.y - centre.y);
    rx = std::abs(first.x - centre.x);
  }
}

// Draws circular and elliptical arcs, open or closed. Operands are read in file order: centre, two
// diameter ends if elliptical, start and end vectors, radius if circular, then the kind of
// closure. Moving a read would shift all that follow.
void CgmPlayer::Arc(Operands& in, bool elliptical, int closing) {
  const platform::POINT centre = Point(in);
  int rx = 0, ry = 0;
  if (elliptical) {
    const platform::POINT first = Point(in), second = Point(in);
    Radii(centre, first, second, rx, ry);
  }
  const int dxs = in.Signed16(), dys = in.Signed16(), dxe = in.Signed16(), dye = in.Signed16();
  if (!elliptical) rx = ry = std::abs(in.Signed16());
  const int close = closing ? static_cast<int>(in.Word()) : 0;
  if (in.Short()) return;
  const int left = centre.x - rx, top = centre.y - ry, right = centre.x + rx, bottom = centre.y + ry;
  // The start and end are offsets from the centre and haven't been through Point(), so their y is
  // subtracted to turn upwards into the window's downwards.
  const int sx = centre.x + dxs, sy = centre.y - dys, ex = centre.x + dxe, ey = centre.y - dye;
  if (!closing) {
    const platform::HPEN pen = platform::CreatePen(lineStyle_, 1, lineColour_);
    const platform::HGDIOBJ kept = platform::SelectObject(dc_, pen);
    platform::Arc(dc_, left, top, right, bottom, sx, sy, ex, ey);
    platform::SelectObject(dc_, kept);
    platform::DeleteObject(pen);
    return;
  }
  DrawClosed([&] {
    // Kind 0 closes through the centre, other kinds straight from end to end.
    if (close == 0) {
      platform::Pie(dc_, left, top, right, bottom, sx, sy, ex, ey);
    } else {
      platform::Chord(dc_, left, top, right, bottom, sx, sy, ex, ey);
    }
  });
}

// Whole curves only: four points for the first, then three (continuous) or four more each.
void CgmPlayer::Bezier(const Element& element, Operands& in) {
  if (element.continued) return;
  const unsigned continuity = in.Word();
  const std::vector<platform::POINT> points = Points(in);
  const platform::HPEN pen = platform::CreatePen(lineStyle_, 1, lineColour_);
  const platform::HGDIOBJ kept = platform::SelectObject(dc_, pen);
  std::size_t at = 0;
  bool first = true;
  while (true) {
    const bool joined = !first && continuity == 2;
    // A continuous curve starts at the last point of the one before. Seven points with continuity
    // 2 give curves from 0..3 and 3..6; without it two curves need eight. The first curve is never
    // joined, so at - 1 can't drop below zero.
    const std::size_t start = joined ? at - 1 : at;
    if (start + 4 > points.size()) break;
    const platform::POINT* p = &points[start];
    const auto corner = [](const platform::POINT& point) {
      return BezierPoint{static_cast<double>(point.x), static_cast<double>(point.y)};
    };
    FlattenBezier(dc_, BezierCurve{corner(p[0]), corner(p[1]), corner(p[2]), corner(p[3])});
    at = start + 4;
    first = false;
  }
  platform::SelectObject(dc_, kept);
  platform::DeleteObject(pen);
}

void CgmPlayer::Text(Operands& in) {
  const platform::POINT at = Point(in);
  in.Word();  // final or not
  const std::string text = in.Text();
  // A string cut short is still drawn as far as it goes; it is skipped when nothing at all was
  // read.
  if (in.Short() && text.empty()) return;
  const platform::COLORREF previous = platform::SetTextColor(dc_, textColour_);
  const platform::HFONT font = platform::CreateFontIndirect(&font_);
  const platform::HGDIOBJ kept = platform::SelectObject(dc_, font);
  // Keeps the drawing behind the letters visible instead of filling their cells with the
  // background colour.
  const int mode = platform::SetBkMode(dc_, platform::TRANSPARENT);
  platform::TextOut(dc_, at.x, at.y, text.data(), static_cast<int>(text.size()));
  platform::SetBkMode(dc_, mode);
  platform::SelectObject(dc_, kept);
  platform::DeleteObject(font);
  platform::SetTextColor(dc_, previous);
  lastColour_ = previous;
}

// Draws the graphical elements. TEXT comes first because it is drawn for real coordinates as well,
// while the shapes below need 16-bit integers.
CgmPlayer::Outcome CgmPlayer::Primitive(const Element& element, Operands& in) {
  const int id = element.id;
  if (id == 4) {
    Text(in);
    return Outcome::Go;
  }
  if (id == 1 || id == 7) {  // POLYLINE, POLYGON
    // Real coordinates skip the element and the file goes on, but an integer precision other than
    // 16 ends it.
    if (vdcReal_) return Outcome::Go;
    if (vdcPrecision_ != 16) return Outcome::Fail;
    const std::vector<platform::POINT> points = Points(in);
    if (id == 1) {
      if (points.size() >= 2) DrawOpen(points);
    } else if (points.size() >= 3) {
      DrawClosed([&] { platform::Polygon(dc_, points.data(), static_cast<int>(points.size())); });
    } else if (points.size() == 2) {
      // Two points make one line.
      DrawClosed([&] {
        platform::MoveToEx(dc_, points[0].x, points[0].y, nullptr);
        platform::LineTo(dc_, points[1].x, points[1].y);
      });
    }
    return Outcome::Go;
  }
  if (!IntegerVdc()) return Outcome::Go;
  switch (id) {
    case 11: {  // RECTANGLE
      const platform::POINT a = Point(in), b = Point(in);
      if (!in.Short()) DrawClosed([&] { platform::Rectangle(dc_, a.x, a.y, b.x, b.y); });
      break;
    }
    case 12: {  // CIRCLE
      const platform::POINT c = Point(in);
      const int r = std::abs(in.Signed16());
      if (!in.Short()) DrawClosed([&] { platform::Ellipse(dc_, c.x - r, c.y - r, c.x + r, c.y + r); });
      break;
    }
    case 15: Arc(in, false, 0); break;
    case 16: Arc(in, false, 1); break;
    case 17: {  // ELLIPSE
      const platform::POINT c = Point(in), first = Point(in), second = Point(in);
      int rx = 0, ry = 0;
      Radii(c, first, second, rx, ry);
      if (!in.Short()) DrawClosed([&] { platform::Ellipse(dc_, c.x - rx, c.y - ry, c.x + rx, c.y + ry); });
      break;
    }
    case 18: Arc(in, true, 0); break;
    case 19: Arc(in, true, 1); break;
    case 26: Bezier(element, in); break;
    default: break;
  }
  return Outcome::Go;
}

// Metafile types count from 1 and GDI pen styles from 0: 1 becomes solid, 2 dashed, 5
// dash-dot-dot. Higher types stay at dash-dot-dot, and 0 is taken as solid.
int LineStyle(unsigned type) { return type == 0 ? 0 : std::min<int>(static_cast<int>(type) - 1, platform::PS_DASHDOTDOT); }

CgmPlayer::Outcome CgmPlayer::Attribute(const Element& element, Operands& in) {
  const bool longForm = element.longForm;
  // Shared by the line, text, fill and edge colours. An ignored operand leaves the target as it
  // was; a failed one ends the file.
  const auto colour = [&](platform::COLORREF& target) {
    if (longForm) return Outcome::Fail;
    bool failed = false;
    if (const auto read = ColourOperand(in, failed)) target = *read;
    return failed ? Outcome::Fail : Outcome::Go;
  };
  switch (element.id) {
    case 2:  // LINE TYPE
      if (longForm) return Outcome::Fail;
      lineStyle_ = LineStyle(in.Word());
      break;
    case 4: return colour(lineColour_);
    case 10: {  // TEXT FONT INDEX
      const unsigned index = in.Word();
      if (!haveFontList_ || fontList_.empty() || in.Short()) break;
      // Positions count from 1. With three names, 0 and 1 both pick the first and 3 the last,
      // while 4 leaves the current face alone.
      const std::size_t n = std::clamp<std::size_t>(index, 1, fontList_.size());
      if (index > fontList_.size()) break;
      const std::string& name = fontList_[n - 1];
      const std::size_t length = std::min(name.size(), kFaceNameLimit);
      // Clearing the whole field first removes the rest of a longer old name and leaves a closing
      // zero after at most 31 bytes.
      std::memset(font_.lfFaceName, 0, sizeof font_.lfFaceName);
      std::memcpy(font_.lfFaceName, name.data(), length);
      break;
    }
    case 11: {  // TEXT PRECISION
      const unsigned precision = in.Word();
      // The GDI constants for string, character and stroke precision follow one another, so 0, 1
      // and 2 can simply be added.
      if (precision <= 2) font_.lfOutPrecision = static_cast<platform::BYTE>(platform::OUT_STRING_PRECIS + precision);
      break;
    }
    case 14: return colour(textColour_);
    case 15: {  // CHARACTER HEIGHT
      const int height = vdcReal_ ? in.Signed32() : in.Signed16();
      // A negative height makes GDI match the characters themselves rather than the cell with its
      // internal leading.
      if (!in.Short()) font_.lfHeight = TruncateToInt(-static_cast<double>(height));
      break;
    }
    case 22:  // INTERIOR STYLE
      if (longForm) return Outcome::Fail;
      interiorStyle_ = static_cast<int>(in.Word());
      break;
    case 23: return colour(fillColour_);
    case 24: {  // HATCH INDEX
      if (longForm) return Outcome::Fail;
      const unsigned index = in.Word();
      // Shifts from counting at 1 to GDI's counting at 0: 1 gives horizontal lines, 6 the diagonal
      // cross, and larger values stay at that.
      hatchStyle_ = index == 0 ? 0 : std::min<int>(static_cast<int>(index) - 1, platform::HS_DIAGCROSS);
      break;
    }
    case 27:  // EDGE TYPE
      if (longForm) return Outcome::Fail;
      edgeStyle_ = LineStyle(in.Word());
      break;
    case 29: return colour(edgeColour_);
    case 30:  // EDGE VISIBILITY
      if (longForm) return Outcome::Fail;
      edgeVisible_ = in.Word() == 1;
      break;
    case 34: {  // COLOUR TABLE
      if (indexPrecision_ != 8 && indexPrecision_ != 16) break;
      const std::size_t entrySize = colourPrecision_ == 8 ? 3 : colourPrecision_ == 16 ? 6 : 0;
      if (entrySize == 0) return Outcome::Fail;
      const std::size_t indexSize = indexPrecision_ == 16 ? 2 : 1;
      const unsigned start = indexPrecision_ == 16 ? in.Word() : in.Byte();
      // Without this test the unsigned subtraction below would wrap to a huge count.
      if (element.firstLength < indexSize) break;
      // The entry count comes from the first partition's size. With 8-bit colours and indices, 13
      // bytes starting at index 2 hold (13 - 1) / 3 = 4 entries, so bound is 6 and entries 2 to 5
      // are filled. The limit of kPaletteSize keeps the writes inside palette_.
      const std::size_t bound = std::min<std::size_t>(
          {colourIndices_, kPaletteSize, start + (element.firstLength - indexSize) / entrySize});
      if (bound <= start) break;
      for (std::size_t i = start; i < bound; ++i) {
        const std::optional<platform::COLORREF> entry = DirectColour(in);
        if (!entry || in.Short()) break;
        palette_[i] = platform::PALETTEENTRY{platform::GetRValue(*entry), platform::GetGValue(*entry),
                                             platform::GetBValue(*entry), 0};
        lastColour_ = *entry;
      }
      paletteCount_ = static_cast<unsigned>(bound);
      RealizeSharedPalette();
      // Entry 0 is the background, so a table that begins there paints it if nothing has yet.
      if (start == 0 && !backgroundPainted_)
        PaintBackground(platform::RGB(palette_[0].peRed, palette_[0].peGreen, palette_[0].peBlue));
      break;
    }
    default: break;
  }
  return Outcome::Go;
}

// Classes 9 and up end the file as a failure. Classes 6 to 8, and class 0 apart from END METAFILE,
// are passed over.
int CgmPlayer::Play(const Element& element) {
  if (element.elementClass >= 9) return 0;
  Operands in(element.params);
  Outcome outcome = Outcome::Go;
  switch (element.elementClass) {
    case 0:
      if (element.id == 2) outcome = Outcome::End;
      break;
    case 1: outcome = Descriptor(element, in); break;
    case 2:
    case 3: outcome = Control(element, in); break;
    case 4: outcome = Primitive(element, in); break;
    case 5: outcome = Attribute(element, in); break;
    default: break;
  }
  if (outcome == Outcome::End) return 1;
  return outcome == Outcome::Fail ? 0 : -1;
}

}  // namespace

// Shrinks the shared preview area in place to the picture's proportions and centres it. An area of
// 400 by 200 for an extent of 100 by 100 has ratios 4 and 2; the smaller one gives a width of 200,
// so left moves by 100. A second call starts from the area already shrunk.
void FitPreviewAreaToAspect(int extentX, int extentY) {
  if (extentX <= 0 || extentY <= 0) return;
  ViewerSettingsBlock& block = *SettingsBlock();
  const double rx = static_cast<double>(block.PreviewAreaWidth) / extentX;
  const double ry = static_cast<double>(block.PreviewAreaHeight) / extentY;
  if (rx >= ry) {
    const int excess = block.PreviewAreaWidth - static_cast<int>(extentX * ry);
    block.PreviewAreaLeft += excess / 2;
    block.PreviewAreaWidth -= excess;
  } else {
    const int excess = block.PreviewAreaHeight - static_cast<int>(extentY * rx);
    block.PreviewAreaTop += excess / 2;
    block.PreviewAreaHeight -= excess;
  }
}

int RenderCGM(platform::HDC dc, std::string_view path, bool intoMetafile) {
  ViewerSettingsBlock& block = *SettingsBlock();
  block.WPGObjectFilled = 0;
  CgmPlayer player(dc, intoMetafile);
  // Happens before the file is read, so even an unreadable file leaves DisplayPalette reset.
  player.ResetPalette();
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return 0;
  block.LoadedFileSize = static_cast<std::uint32_t>(bytes.size());
  if (bytes.empty()) return 0;
  // The reader and the elements view these bytes, so the string has to outlive them and stay
  // unchanged.
  ElementReader elements(bytes);
  Element element;
  // A file that doesn't open with BEGIN METAFILE is refused before anything is drawn.
  if (!elements.Next(element) || element.elementClass != 0 || element.id != 1) return 0;
  while (elements.Next(element)) {
    const int result = player.Play(element);
    if (result >= 0) return result;
  }
  // The data ended before END METAFILE: what was drawn stays.
  return 0;
}

}  // namespace lanvik32
