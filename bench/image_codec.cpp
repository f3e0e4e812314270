// Decodes a Targa, GIF or PCX file to a packed DIB ("decode FILE"), or decodes a GIF and writes
// it again ("gif-encode FILE OUTPUT"), for bench/image_codecs_vs_netpbm.sh.
#include <cstdio>
#include <cstring>
#include <string>

#include "lanvik32/image/packed_dib.h"
#include "lanvik32/lanvik32.h"

namespace {

platform::HGLOBAL Decode(const std::string& path) {
  const std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : "";
  if (extension == ".gif") return GIFToDIB(0, path.c_str());
  if (extension == ".pcx") return PCXToDIB(0, path.c_str());
  if (extension == ".tga") return GetTGA(0, path.c_str());
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (LANVIK32Init(nullptr) == nullptr) return 2;
  if (argc == 3 && std::strcmp(argv[1], "decode") == 0) {
    const platform::HGLOBAL dib = Decode(argv[2]);
    if (dib == nullptr) return 1;
    lanvik32::FreeDib(dib);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "gif-encode") == 0) {
    const platform::HGLOBAL dib = GIFToDIB(0, argv[2]);
    const int written = dib != nullptr ? WriteGifFile(argv[3], dib) : 0;
    lanvik32::FreeDib(dib);
    return written ? 0 : 1;
  }
  std::fprintf(stderr, "usage: hg_image_codec decode FILE | gif-encode FILE OUTPUT\n");
  return 2;
}
