#pragma once
// libcrypto, loaded when a cipher, digest or random salt is first asked for: a listing, a restore
// of an unprotected archive and the tools call none, and mapping and relocating the library costs
// such a start more than the rest of its libraries together.
#include "platform/process/library_function.h"

namespace platform {

inline const SystemLibrary kCryptoLibrary{"libcrypto.so.3"};

// True once libcrypto is loaded; false when it cannot be, which the first caller's process is
// told on its standard error, once: protected archives, task files and digests then fail.
bool CryptoLibraryLoaded();

}  // namespace platform

// Declares libcrypto's function `name` in the namespace where it stands.
#define HG_CRYPTO_LIBRARY_FUNCTION(name) HG_LIBRARY_FUNCTION(::platform::kCryptoLibrary, name)
