#pragma once
// The libcrypto functions the engine's ciphers and key derivation call, loaded with the library
// at first use (platform/process/crypto_library.h). Callers check CryptoLibraryLoaded() first.
// Its plain SHA-1 states are deprecated but kept: they copy by assignment (pbkdf2_sha1.cpp).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "platform/process/crypto_library.h"

// Under their own names in namespace zipengine, where the calls find them before the library's
// declarations.
namespace zipengine {

HG_CRYPTO_LIBRARY_FUNCTION(EVP_CIPHER_CTX_free)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_CIPHER_CTX_new)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_CIPHER_CTX_set_padding)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_CIPHER_fetch)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_EncryptInit_ex)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_EncryptUpdate)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MAC_CTX_free)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MAC_CTX_new)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MAC_fetch)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MAC_final)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MAC_init)
HG_CRYPTO_LIBRARY_FUNCTION(EVP_MAC_update)
HG_CRYPTO_LIBRARY_FUNCTION(OPENSSL_cleanse)
HG_CRYPTO_LIBRARY_FUNCTION(OSSL_PARAM_construct_end)
HG_CRYPTO_LIBRARY_FUNCTION(OSSL_PARAM_construct_utf8_string)
HG_CRYPTO_LIBRARY_FUNCTION(RAND_bytes)
HG_CRYPTO_LIBRARY_FUNCTION(SHA1)
HG_CRYPTO_LIBRARY_FUNCTION(SHA1_Final)
HG_CRYPTO_LIBRARY_FUNCTION(SHA1_Init)
HG_CRYPTO_LIBRARY_FUNCTION(SHA1_Update)

}  // namespace zipengine
