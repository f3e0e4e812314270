#pragma once
// Small binary Computer Graphics Metafiles made element by element for the tests: the command
// header (class, id, length; the long form above 30 bytes or when asked), big-endian operands and
// the pad byte after an odd parameter list.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace lanvik32::cgm {

inline std::string Words(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) {
    bytes += static_cast<char>((v >> 8) & 0xFF);
    bytes += static_cast<char>(v & 0xFF);
  }
  return bytes;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

inline std::string Text(const std::string& text) { return static_cast<char>(text.size()) + text; }

inline std::string Header(int cls, int id, int length) { return Words({cls << 12 | id << 5 | length}); }

// One element; parameters of 31 bytes or more, or `longForm`, take the long form of one partition.
inline std::string Element(int cls, int id, const std::string& params = {}, bool longForm = false) {
  std::string bytes;
  if (params.size() < 31 && !longForm) {
    bytes = Header(cls, id, static_cast<int>(params.size())) + params;
  } else {
    bytes = Header(cls, id, 31) + Words({static_cast<int>(params.size())}) + params;
  }
  if (bytes.size() % 2 != 0) bytes += '\0';
  return bytes;
}

// A long-form element of several partitions.
inline std::string Partitioned(int cls, int id, const std::vector<std::string>& partitions) {
  std::string bytes = Header(cls, id, 31);
  for (std::size_t i = 0; i < partitions.size(); ++i) {
    const int more = i + 1 < partitions.size() ? 0x8000 : 0;
    bytes += Words({more | static_cast<int>(partitions[i].size())}) + partitions[i];
  }
  if (bytes.size() % 2 != 0) bytes += '\0';
  return bytes;
}

inline const std::string kBegin = Element(0, 1, Text("test"));
inline const std::string kEnd = Element(0, 2);

// Element helpers of the common attributes and primitives.
inline std::string VdcExtent(int x1, int y1, int x2, int y2) { return Element(2, 6, Words({x1, y1, x2, y2})); }
inline std::string Background(int r, int g, int b) { return Element(2, 7, Bytes({r, g, b})); }
inline std::string DirectMode() { return Element(2, 2, Words({1})); }
inline std::string FillColour(int r, int g, int b) { return Element(5, 23, Bytes({r, g, b})); }
inline std::string LineColour(int r, int g, int b) { return Element(5, 4, Bytes({r, g, b})); }
inline std::string FillIndex(int index) { return Element(5, 23, Bytes({index})); }
inline std::string LineIndex(int index) { return Element(5, 4, Bytes({index})); }
inline std::string Rectangle(int x1, int y1, int x2, int y2) { return Element(4, 11, Words({x1, y1, x2, y2})); }

// A picture of the elements over a 100 x 100 extent, from BEGIN METAFILE to END METAFILE.
inline std::string Picture(const std::string& body, const std::string& end = kEnd) {
  return kBegin + VdcExtent(0, 0, 100, 100) + body + end;
}

}  // namespace lanvik32::cgm
