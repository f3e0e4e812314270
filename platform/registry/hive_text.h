#pragma once
// The text form of a hive on disk (the format is described in hive_text.cpp).
#include <string>
#include <string_view>

#include "platform/registry/hive.h"

namespace platform::registry_detail {

// Reads as much of the text as is valid; damagedLines counts the lines that were skipped.
HiveKey ParseHiveText(std::string_view text, std::size_t& damagedLines);

std::string FormatHiveText(const HiveKey& root);

}  // namespace platform::registry_detail
