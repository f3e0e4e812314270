#pragma once
// Data that deflate cannot make smaller (compressed pictures, films and archives, encrypted or
// random data) costs about as much to deflate as text and gains nothing: the engine stores it
// instead. A few samples packed at the fastest level tell such data apart at a few hundredths of
// the cost of packing it.
#include <cstddef>
#include <cstdint>

namespace zipengine {

// Whether the `size` bytes at `data` look as if deflate could not shrink them: every sample,
// spread evenly over the data and longer than deflate's window (so that data repeating itself
// within the window's reach packs), packs at the fastest level to no less than 99% of its size.
// Data of less than a quarter of a MiB is taken for such only when it begins as a compressed
// archive, picture, sound, film or font does and a sample from its middle does not pack either.
bool LooksIncompressible(const std::uint8_t* data, std::size_t size);

}  // namespace zipengine
