/*
 * Stores a destination text if it fits and otherwise keeps the old one.
 */
#include "harrowg9/wizards/task_destination_text.h"

namespace harrowg9 {

bool TaskDestinationText::Assign(std::string_view text) {
  if (!Fits(text)) return false;
  text_.assign(text);
  return true;
}

}  // namespace harrowg9
