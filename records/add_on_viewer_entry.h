#pragma once
// One outside viewer or filter module of the profile section "AddOns". The main program builds
// the array at start-up and hands it to the viewer library through the settings block
// (AddOnFilterTable, AddOnFilterCount), so that both find the same module for a type code.
#include <cstdint>
#include <type_traits>

inline constexpr std::size_t kAddOnFieldSize = 260;

struct AddOnViewerEntry {
  char Name[kAddOnFieldSize];        // description of the file kind
  char ModulePath[kAddOnFieldSize];  // the shared object to load
  char Patterns[kAddOnFieldSize];    // file-name patterns separated by ";"
  std::uint16_t TypeCode;            // the preview type code the module serves
  std::uint16_t ViewerClass;         // the type group the entry joins (500, 600 and above: none)
};

static_assert(std::is_standard_layout_v<AddOnViewerEntry> && std::is_trivially_copyable_v<AddOnViewerEntry>);
static_assert(sizeof(AddOnViewerEntry) == 784, "entries follow each other in one block");
