// Arbitrary bytes as a 1-2-3, Symphony or Works worksheet: the kind by its first record, then
// the text walker of every kind over them, in text and in find-free selection forms.
// Seed: the sheet tests' fixtures (tools/make_lotus_sheets.py).
#include <cstddef>
#include <cstdint>
#include <string>

#include "lanvik32/lanvik32.h"
#include "lanvik32/sheets/lotus_reader.h"
#include "lanvik32/sheets/lotus_text.h"

namespace {

// Text of a few tens of megabytes is enough to walk every record.
constexpr std::size_t kTextLimit = 32u << 20;

void Walk(lanvik32::SheetFileImage& image, int kind, const lanvik32::SheetTextRequest& request) {
  image.kind = kind;
  lanvik32::SheetTextOutput output(image.bytes.size());
  output.LimitTo(kTextLimit);
  lanvik32::WalkSheetText(image, request, &output);
  platform::HGLOBAL text = output.TakeText();
  if (text != nullptr) platform::GlobalFree(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ViewerSettingsBlock* block = LANVIK32Init(nullptr);
  (void)block;
  lanvik32::SheetFileImage image;
  image.bytes.assign(reinterpret_cast<const char*>(data), size);
  const int classified = lanvik32::ClassifySheetFile(image.bytes);
  lanvik32::SheetTextRequest everything;
  lanvik32::SheetTextRequest oneSheet;
  oneSheet.scope = lanvik32::kTextOneSheet;
  oneSheet.sheet = 1;
  oneSheet.selectionKind = 3;
  for (const int kind : {classified, lanvik32::kLotusClassic, lanvik32::kLotusWorks, lanvik32::kLotusWk3,
                         lanvik32::kLotusWk4}) {
    if (kind == 0) continue;
    Walk(image, kind, everything);
    Walk(image, kind, oneSheet);
  }
  return 0;
}
