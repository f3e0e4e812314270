#pragma once
// Which recorders count as writers, and the walks that find one: by its position among the
// writers, by the letter of its first volume path, or every writer. Every walk enumerates and
// opens the recorders afresh and skips one that cannot be opened, so positions are positions
// among the writers that could be opened at that moment.
#include <functional>
#include <memory>
#include <vector>

#include "falkwren/server/disc_access.h"

namespace falkwren {

// MMC profiles of a recorder that writes. The recorder list is made from this set too, so list
// item n is writer n for every operation (a recorder that only writes DVD-RAM is in neither).
bool IsInWritableProfileSet(platform::WORD profile);
bool HasWritableProfile(const CDiscRecorderDevice& device);

// Every recorder that can be opened, in enumeration order; false when the enumerator could not
// start (its error text in *errorText when given).
bool ForEachOpenedRecorder(const std::function<bool(std::unique_ptr<CDiscRecorderDevice>&)>& visit,
                           std::string* errorText = nullptr);

// The writer at that position (0-based); null for none or a negative index.
std::unique_ptr<CDiscRecorderDevice> SelectWriterByIndex(int index);
// The first recorder whose first volume path starts with the letter (case-sensitive), whatever
// it writes; null for none.
std::unique_ptr<CDiscRecorderDevice> SelectRecorderByLetter(char letter);
int CountWriters();

}  // namespace falkwren
