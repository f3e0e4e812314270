/*
 * Reads, writes and identifies a bound member through its pointer, whichever of the two kinds it
 * has.
 */
#include "harrowg9/dialogs/option_binding.h"

#include <type_traits>

namespace harrowg9 {

bool OptionBinding::Binds(const void* candidate) const {
  return std::visit([candidate](auto* bound) { return bound == candidate; }, member);
}

BoundValue OptionBinding::Value() const {
  return std::visit([](auto* bound) { return BoundValue(*bound); }, member);
}

void OptionBinding::Assign(const BoundValue& value) const {
  // A value of the other kind makes std::get throw std::bad_variant_access.
  std::visit(
      [&value](auto* bound) { *bound = std::get<std::remove_reference_t<decltype(*bound)>>(value); },
      member);
}

}  // namespace harrowg9
