/*
 * Builds on the shared test-root helpers: digests and random files for comparing transfers byte by
 * byte, and text checks for ASCII transfers and command logs.
 */
#include "transfer_checks.h"

#include <algorithm>

#include "common/md5.h"
#include "hgtest/test_root.h"

namespace hgtest {

std::string Md5Of(const std::string& path) { return cMD5().FileDigestText(path); }

void WriteRandomFile(const std::string& path, std::size_t size, unsigned seed) {
  WriteFile(path, RandomBytes(size, seed));
}

std::string WithLfLineEnds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  // Only a CR directly before LF is dropped; a lone or final CR stays.
  return out;
}

bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  auto at = lines.begin();
  for (const std::string& line : expected) {
    at = std::find(at, lines.end(), line);
    if (at == lines.end()) return false;
    // Stepping past the match makes a repeated expected line need its own occurrence.
    ++at;
  }
  return true;
}

}  // namespace hgtest
