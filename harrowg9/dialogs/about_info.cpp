/*
 * Builds the About dialog's version line by filling one resource format with two resource texts,
 * version before build, and supplies a fixed web address.
 */
#include "harrowg9/dialogs/about_info.h"

#include "common/resource_strings.h"

namespace harrowg9 {
namespace {

constexpr unsigned kVersionLineFormat = 43402;
constexpr unsigned kVersionText = 43403;
constexpr unsigned kBuildText = 43401;

}  // namespace

std::string AboutVersionLine() {
  return FormatResourceString(kVersionLineFormat, LoadResString(kVersionText).c_str(), LoadResString(kBuildText).c_str());
}

std::string MakerWebAddress() { return "https://www.harrowgleam.example/"; }

}  // namespace harrowg9
