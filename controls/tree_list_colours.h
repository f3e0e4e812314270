#pragma once
// The tree list's sixteen colour slots: what each one is when the application has not set it,
// derived from the system colours and from the other slots.
#include <array>

#include "controls/tree_list_measurer.h"

namespace harrowg9 {

using ColourSlots = std::array<COLORREF, 16>;

// Every slot not marked in setByApplication gets its default; the slots set keep their value and
// the defaults that derive from them follow it.
void FillDefaultColours(const std::array<bool, 16>& setByApplication, ColourSlots& slots, TreeListMeasurer& measurer);

}  // namespace harrowg9
