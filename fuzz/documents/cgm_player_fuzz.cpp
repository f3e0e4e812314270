// Arbitrary bytes as a binary Computer Graphics Metafile: interpreted into a small bitmap (the
// preview area's mapping and every primitive) and recorded into a metafile (the clipboard and
// conversion path). Seeds: the scene of tools/make_vector_drawings.py.
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/documents/cgm_player.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/recording.h"

// The font library and the drawing library's font faces are cached for the process; they are no
// leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libcairo\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, ".cgm");
  if (!input) return 0;
  SetFuzzPreviewArea(64, 48);
  if (const platform::HBITMAP bitmap = lanvik32::RenderCGMToBitmap(input.Path())) platform::DeleteObject(bitmap);
  if (const platform::HMETAFILE recording = lanvik32::RenderCGMToMetafile(input.Path()))
    platform::DeleteMetaFile(recording);
  return 0;
}
