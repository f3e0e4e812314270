#pragma once
// A dBASE table as the lines of its preview: the header facts, the field table, then every
// record field by field, the fields' bytes as stored. Tables with more than 255 fields or a field
// of width 0 are refused; a file shorter than its record count lists the whole records present.
#include <string>
#include <string_view>
#include <vector>

namespace lanvik32 {

struct DbfListing {
  enum Outcome { kListed, kNotATable, kInvalidFormat } outcome = kNotATable;
  std::vector<std::string> lines;
  bool complete = false;  // every record was there
  int longestRecordLine = 40;  // characters, for the horizontal extent
};

DbfListing ListDbfTable(std::string_view bytes);

}  // namespace lanvik32
