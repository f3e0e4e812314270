#pragma once
// What a drawing function draws, as the records of a recording context.
#include <vector>

#include "platform/draw/recording.h"

namespace lanvik32 {

// `render` draws into the recording context and returns its result, which goes to `result`.
template <typename Render>
std::vector<platform::DrawRecord> RecordedDrawing(Render render, int& result) {
  const platform::HDC recorder = platform::CreateMetaFile(nullptr);
  result = render(recorder);
  const platform::HMETAFILE recording = platform::CloseMetaFile(recorder);
  std::vector<platform::DrawRecord> records = platform::MetaFileRecords(recording);
  platform::DeleteMetaFile(recording);
  return records;
}

}  // namespace lanvik32
