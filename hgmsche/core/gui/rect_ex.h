#pragma once
// Rectangle and size values of the run prompt's placing: a RECT with the ways the prompt makes
// one (the whole screen, the task bar) and moves or clips it. The task bar is the gap between
// the display and its work area (see GetTaskBarEdge).
#include <wx/gdicmn.h>

#include "platform/base/win_types.h"

namespace hgmsche {

class CRectEx : public platform::RECT {
 public:
  CRectEx() : platform::RECT{0, 0, 0, 0} {}
  CRectEx(int left, int top, int right, int bottom) : platform::RECT{left, top, right, bottom} {}
  virtual ~CRectEx() = default;
  CRectEx(const CRectEx&) = default;
  CRectEx& operator=(const CRectEx&) = default;

  // (0, 0) to the primary display's size.
  static CRectEx FullScreen();
  // The primary display's task bar and the side it lies on (1 left, 2 top, 3 right, 4 bottom).
  static CRectEx TaskBar(int& edge);

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Keeps the size.
  void MoveTo(int x, int y);
  void Set(int x, int y, int width, int height);
  // The part shared with the other rectangle, in place.
  void IntersectWith(const platform::RECT& other);
  wxRect ToWxRect() const { return wxRect(left, top, Width(), Height()); }
};

class CSizeEx : public platform::SIZE {
 public:
  CSizeEx() : platform::SIZE{0, 0} {}
  CSizeEx(int width, int height) : platform::SIZE{width, height} {}
  virtual ~CSizeEx() = default;
  CSizeEx(const CSizeEx&) = default;
  CSizeEx& operator=(const CSizeEx&) = default;
};

}  // namespace hgmsche
