#pragma once
// A stored file that cannot be read is kept for whoever wants to look at it, never overwritten:
// it moves to "<path>.bad" ("<path>.bad2", ... when taken), so a new one can take its place.
#include <string>

// The new path, or empty when the file could not be moved.
std::string MoveDamagedFileAside(const std::string& path);
