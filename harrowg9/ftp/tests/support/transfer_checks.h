#pragma once
// What the transfer tests compare: file digests, generated content and the order of commands.
#include <cstddef>
#include <string>
#include <vector>

namespace hgtest {

std::string Md5Of(const std::string& path);
// A file of pseudo-random bytes (the same for the same seed); its folders are made.
void WriteRandomFile(const std::string& path, std::size_t size, unsigned seed);
// The text with its CR LF line ends made bare LF: ASCII transfers may convert either way.
std::string WithLfLineEnds(const std::string& text);
// True when `expected` occurs in `lines` in this order (other lines may come between).
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

}  // namespace hgtest
