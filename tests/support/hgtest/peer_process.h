#pragma once
// Peer programs a test runs beside itself (servers on 127.0.0.1 and the like).
#include <string>
#include <vector>

namespace hgtest {

// Starts the program (arguments[0], a full path) in a process group of its own, its standard
// output and error appended to outputPath; its pid, or -1 when it could not start. The caller
// ends it (kill(-pid, SIGTERM) ends the whole group) and waits for it.
int SpawnPeer(const std::vector<std::string>& arguments, const std::string& outputPath);

}  // namespace hgtest
