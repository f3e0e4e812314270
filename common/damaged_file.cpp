/*
 * Renames a file to the first free name: without a replace flag MoveFileEx refuses a taken one,
 * and only that error tries the next number.
 */
#include "common/damaged_file.h"

#include "platform/base/file_operations.h"
#include "platform/base/last_error.h"

std::string MoveDamagedFileAside(const std::string& path) {
  for (int number = 1;; ++number) {
    const std::string target = path + ".bad" + (number == 1 ? std::string() : std::to_string(number));
    if (platform::MoveFileEx(path, target, 0)) return target;
    if (platform::GetLastError() != platform::ERROR_ALREADY_EXISTS) return {};
  }
}
