// Arbitrary bytes as one kind of metafile (Windows metafiles with or without the placeable header,
// enhanced metafiles or clipboard files; the build names the kind's extension and type code): loaded,
// drawn into a small bitmap (which plays every record the reader kept), recorded, and written back as
// Windows and enhanced metafiles. Seeds: the kind's files of lanvik32/image/tests/data/metafiles
// (tools/make_metafiles.py).
#include "fuzz/lanvik32/fuzz_input_file.h"
#include "lanvik32/image/library_state.h"
#include "lanvik32/image/metafile_writer.h"
#include "lanvik32/image/metafiles.h"
#include "lanvik32/image/picture_loading.h"
#include "platform/draw/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!FuzzLibraryStarted()) return 0;
  const FuzzInputFile input(data, size, HG_METAFILE_EXTENSION);
  if (!input) return 0;
  ViewerSettingsBlock& block = *lanvik32::SettingsBlock();
  block.CurrentTypeCode = lanvik32::HG_METAFILE_TYPE;
  block.PreviewAreaWidth = 64;
  block.PreviewAreaHeight = 48;
  lanvik32::RenderMetafileToBitmap(input.Path());
  lanvik32::ReleaseWorkImage();
  if (const platform::HMETAFILE recorded = lanvik32::LoadMetafileAsHandle(input.Path())) {
    const auto& records = platform::MetaFileRecords(recorded);
    lanvik32::WmfFileBytes(records);
    lanvik32::EmfFileBytes(records, platform::RECT{0, 0, 64, 48});
    platform::DeleteMetaFile(recorded);
  }
  lanvik32::ReleaseWorkImage();
  return 0;
}
