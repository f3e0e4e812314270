/*
 * Lets a decoder fill a new 24-bit DIB through two callbacks: the first makes and locks the bitmap
 * for the given size and must succeed before the second hands out its rows.
 */
#include "lanvik32/image/module_picture.h"

#include <optional>

namespace lanvik32 {

namespace {

struct PictureSink {
  HGLOBAL dib = nullptr;
  std::optional<LockedDib> picture;
};

}  // namespace

HGLOBAL PictureFromModule(const std::function<bool(const VideoFrameSink& sink)>& decode) {
  PictureSink target;
  VideoFrameSink sink{&target,
                      [](void* context, int width, int height) {
                        auto& into = *static_cast<PictureSink*>(context);
                        into.dib = NewDib(width, height, 24, 0);
                        into.picture.emplace(into.dib);
                        return static_cast<bool>(*into.picture);
                      },
                      [](void* context, int y) { return static_cast<PictureSink*>(context)->picture->PictureRow(y); }};
  const bool decoded = decode(sink);
  // Ends the lock before the handle is returned or freed.
  target.picture.reset();
  if (decoded) return target.dib;
  FreeDib(target.dib);
  return nullptr;
}

}  // namespace lanvik32
