/*
 * Answers whether libcrypto is loaded from a function-local static, so racing first callers wait
 * for one attempt and share its result.
 */
#include "platform/process/crypto_library.h"

#include <cstdio>

namespace platform {

bool CryptoLibraryLoaded() {
  static const bool loaded = [] {
    if (kCryptoLibrary.Loaded()) return true;
    std::fprintf(stderr, "%s cannot be loaded: protected archives, task files and digests cannot be read or made\n",
                 kCryptoLibrary.FileName());
    return false;
  }();
  return loaded;
}

}  // namespace platform
