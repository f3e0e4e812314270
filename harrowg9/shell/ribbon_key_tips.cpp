/*
 * Makes the short texts that choose ribbon places from the keyboard, and matches typed text
 * against them. AssignKeyTips walks the characters Candidates lists for a label and takes the
 * first one still free, while QuickAccessKeyTip works from the position alone. MatchKeyTip
 * compares typed text with such a list. No state is kept between calls.
 */
#include "harrowg9/shell/ribbon_key_tips.h"

#include <algorithm>
#include <cctype>

namespace harrowg9 {
namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool IsTipCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The label's characters in the order they make good tips: word initials, then the rest.
std::string Candidates(const std::string& label) {
  std::string initials;
  std::string others;
  bool wordStart = true;
  for (const char c : label) {
    if (!IsTipCharacter(c)) {
      wordStart = true;
      continue;
    }
    (wordStart ? initials : others) += Upper(c);
    wordStart = false;
  }
  // Repeated characters do no harm, as the caller passes over used ones: "Save as" gives "SA",
  // then "AVES", then the fallback.
  return initials + others + "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
}

}  // namespace

std::vector<std::string> AssignKeyTips(const std::vector<std::string>& labels, const std::vector<std::string>& taken) {
  std::vector<std::string> used = taken;
  std::vector<std::string> tips;
  for (const std::string& label : labels) {
    std::string tip;
    for (const char c : Candidates(label)) {
      const std::string candidate(1, c);
      if (std::find(used.begin(), used.end(), candidate) == used.end()) {
        tip = candidate;
        break;
      }
    }
    // Recorded at once, so with nothing taken "Copy" and "Cut" get "C" and "U". The tip is empty
    // when every candidate is used.
    used.push_back(tip);
    tips.push_back(tip);
  }
  return tips;
}

std::string QuickAccessKeyTip(std::size_t index) {
  if (index < 9) return std::string(1, static_cast<char>('1' + index));
  index -= 9;
  // Index 9 gives "09" and 17 gives "01"; then 18 gives "0A", 43 gives "0Z", and from 44 on the
  // result is empty.
  if (index < 9) return std::string("0") + static_cast<char>('9' - index);
  index -= 9;
  if (index < 26) return std::string("0") + static_cast<char>('A' + index);
  return {};
}

KeyTipMatch MatchKeyTip(const std::vector<std::string>& tips, const std::string& typed, std::size_t& found) {
  bool partial = false;
  for (std::size_t index = 0; index < tips.size(); ++index) {
    const std::string& tip = tips[index];
    // The comparison minds case, and a tip shorter than the typed text fails it. `found` is
    // written only for a whole match.
    if (tip.empty() || typed.empty() || tip.compare(0, typed.size(), typed) != 0) continue;
    if (tip.size() == typed.size()) {
      found = index;
      return KeyTipMatch::Whole;
    }
    partial = true;
  }
  return partial ? KeyTipMatch::Partial : KeyTipMatch::None;
}

}  // namespace harrowg9
