#pragma once
// dunzip action 8: extract (or, with testOnly, check) the selected members.
#include <string>
#include <unordered_set>

#include "zipengine/zip_command.h"

namespace zipengine {

// What one run's extraction calls share (UnzipCommand::memo): the folders already cleared of
// what extractions killed there before left behind, so that each folder is looked through once.
struct ExtractionMemo {
  std::unordered_set<std::string> sweptFolders;
};

int ExtractMembers(UnzipCommand& command);

}  // namespace zipengine
