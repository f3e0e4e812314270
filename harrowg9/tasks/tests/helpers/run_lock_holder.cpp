// A second process for the run-lock tests: takes the run lock of the key it is given, creates
// the ready file, and holds the lock until it is killed.
#include <unistd.h>

#include <fstream>

#include "harrowg9/tasks/run_lock.h"

int main(int argc, char** argv) {
  if (argc != 3 || !harrowg9::LockTask(argv[1], 0, 0)) return 1;
  std::ofstream(argv[2]) << "held\n";
  for (;;) pause();
}
