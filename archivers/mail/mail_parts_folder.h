#pragma once
// The folder of collected parts: pieces of split messages and of uuencoded files wait there,
// one folder per message identifier or file name, until all pieces have been seen.
#include <optional>
#include <string>
#include <string_view>

namespace harrowg9 {

// The folder's name for an identifier: its letters, digits and - _ ^ $ ~ ! # % & { } ' ( ) @ `
// (up to 40), then '-' and a hash of the whole identifier, so that identifiers that share
// those characters never share a folder.
std::string PartsFolderName(std::string_view identifier);

// The folder below the "parts" folder of the user's own temporary folder (Windows form, trailing
// '\'), created 0700 when missing; empty (last error set) when it cannot be made or is not a
// real folder of the user's. Folders that no piece has reached for kAbandonedSetDays are
// removed on the way: their sets will not be completed.
std::string PreparePartsFolder(std::string_view identifier);

constexpr int kAbandonedSetDays = 14;

// Removes a collection folder (as PreparePartsFolder gave it) with everything in it, once its
// set has been assembled and written.
void RemoveCollectedSet(const std::string& folder);

// Files of a collection folder (Windows-form paths): read whole; written under a temporary
// name and renamed, so a piece is either complete or absent.
std::optional<std::string> ReadCollectedFile(const std::string& path);
bool WriteCollectedFile(const std::string& path, const std::string& text);
bool CollectedFileExists(const std::string& path);
void RemoveCollectedFile(const std::string& path);

}  // namespace harrowg9
