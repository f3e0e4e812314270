/*
 * Refuses only the seven listed ASCII characters; zero, negative and non-ASCII codes pass without
 * a lookup.
 */
#include "controls/name_edit_rules.h"

#include <string_view>

namespace harrowg9 {

bool IsRefusedNameCharacter(int character) {
  constexpr std::string_view kRefused = "\",/<>\\|";
  return character > 0 && character < 0x80 && kRefused.find(static_cast<char>(character)) != std::string_view::npos;
}

}  // namespace harrowg9
