// A client process of the queue tests: writes `count` messages "<writer> <sequence> ..." of
// varying lengths (some spanning several blocks) to a queue, then exits with 0, or with the
// result code of the first write that failed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/xqueue.h"

int main(int argc, char** argv) {
  if (argc != 4) return 100;
  const std::string writer = argv[2];
  const int count = std::atoi(argv[3]);
  CXQueue queue;
  if (const platform::DWORD opened = queue.Open(argv[1])) return static_cast<int>(opened);
  for (int sequence = 0; sequence < count; ++sequence) {
    std::string message = writer + " " + std::to_string(sequence) + " ";
    message.append(static_cast<std::size_t>(sequence % 5) * 60,
                   static_cast<char>('a' + sequence % 26));
    // Patience for a full queue: the server drains it while the writers wait.
    if (const platform::DWORD written =
            queue.Write(message.data(), static_cast<platform::DWORD>(message.size()), 20000))
      return static_cast<int>(written);
  }
  return 0;
}
