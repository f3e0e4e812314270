// Prints the digest of each file named, as the backup runs compute it.
#include "common/md5.h"

#include <cstdio>

int main(int argc, char** argv) {
  cMD5 md5;
  for (int i = 1; i < argc; ++i) std::printf("%s  %s\n", md5.FileDigestText(argv[i]).c_str(), argv[i]);
  return 0;
}
