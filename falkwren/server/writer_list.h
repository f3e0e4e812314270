#pragma once
// The recorder list of the writer's dialogs: the writers that can be opened, in enumeration
// order, each listed as "%s [%s]" (volume paths, product id). Item n is writer n, as for the
// index-based operations.
#include <memory>
#include <string>
#include <vector>

#include "falkwren/server/disc_access.h"

namespace falkwren {

struct ListedWriters {
  bool started = false;   // false: the recorders could not be enumerated (errorText says why)
  std::string errorText;
  std::vector<std::unique_ptr<CDiscRecorderDevice>> devices;
  std::vector<std::string> items;
};

ListedWriters ListWriters();

}  // namespace falkwren
