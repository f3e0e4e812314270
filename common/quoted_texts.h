#pragma once
// Lists of paths each written in double quotes (a task's sources, a set's sources).
#include <string>
#include <string_view>
#include <vector>

// The texts inside each pair of double quotes, in order; text outside quotes is ignored, and a
// quote without its closing one ends the list.
std::vector<std::string> QuotedTexts(std::string_view text);

// The text with each path between a pair of double quotes in the form people read
// (platform/base/display_path.h); the quotes and the text outside them stay.
std::string QuotedPathsForDisplay(std::string_view text);
