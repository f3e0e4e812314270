#pragma once
// Key tips: the letters the ribbon shows over its tabs and buttons while Alt is held up, so that
// each can be pressed from the keyboard. Within one row of tips (the tabs, or one category's
// buttons) no tip is the start of another, so a typed tip always names one place.
#include <cstddef>
#include <string>
#include <vector>

namespace harrowg9 {

// One tip per label, in order: a character of the label (the initials of its words first, then
// its other letters and digits), else any free letter or digit; never one of `taken`. Upper case.
std::vector<std::string> AssignKeyTips(const std::vector<std::string>& labels, const std::vector<std::string>& taken);

// The quick-access toolbar's tips by position: "1".."9", then "09".."01", then "0A".."0Z".
std::string QuickAccessKeyTip(std::size_t index);

enum class KeyTipMatch { None, Partial, Whole };
// How the text typed so far meets the tips: one tip typed whole (its index in `found`), the start
// of some, or none.
KeyTipMatch MatchKeyTip(const std::vector<std::string>& tips, const std::string& typed, std::size_t& found);

}  // namespace harrowg9
