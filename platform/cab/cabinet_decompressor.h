#pragma once
// What an HFDI stands for: libmspack's cabinet decompressor over our file layer.
#include <mspack.h>

#include "platform/cab/mspack_io.h"

namespace platform {

class CabinetDecompressor {
 public:
  CabinetDecompressor() : decompressor_(mspack_create_cab_decompressor(io_.system())) {}
  ~CabinetDecompressor() {
    if (decompressor_ != nullptr) mspack_destroy_cab_decompressor(decompressor_);
  }
  CabinetDecompressor(const CabinetDecompressor&) = delete;
  CabinetDecompressor& operator=(const CabinetDecompressor&) = delete;

  bool ready() const { return decompressor_ != nullptr; }
  mscab_decompressor* get() { return decompressor_; }
  MspackIo& io() { return io_; }

 private:
  MspackIo io_;
  mscab_decompressor* decompressor_;
};

}  // namespace platform
