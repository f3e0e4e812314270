/*
 * Hands the process to execv, which comes back only on failure, leaving errno to explain.
 */
#include "platform/process/replace_program.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

std::string ReplaceProgram(const std::string& posixPath, char* const* argv) {
  execv(posixPath.c_str(), argv);
  return std::strerror(errno);
}

}  // namespace platform
