#pragma once
// Quattro Pro notebook pages drawn into the sheet frame: cell fills blended from two colours,
// borders, fonts and colours of the attribute records, on the screen or on printer pages.
#include <string_view>
#include <vector>

#include "lanvik32/sheets/qpro_number_format.h"
#include "lanvik32/sheets/qpro_reader.h"
#include "platform/base/win_types.h"
#include "platform/draw/gdi_records.h"
#include "records/preview_state.h"

namespace lanvik32 {

// The notebook's sixteen colours by index; any other index is white.
platform::COLORREF QpColor(int index);

// The fill of an attribute: shading colours blended by its blend bits; false for no fill.
bool QpFillColor(const QpAttribute& attribute, platform::COLORREF& fill);

// One cell in its rectangle: fill, borders, then the text (none for a BLANK) in the
// attribute's font (`fonts` numbered from 1) and colour.
void DrawQpCell(const PreviewState& state, platform::HDC dc, const char* text, const QpAttribute* attribute,
                const std::vector<QpFont>& fonts, const platform::RECT& rect, QpAlign align);

// Page SheetIndex of the record: 1 painted, -1 protected, 0 failure. On a print record every
// printer page of the page (and with PrintAllSheets of the pages after it) is painted with its
// header and footer; a printer page starts only when something is drawn on it.
int PaintQpSheet(std::string_view image, PreviewState& state, platform::HDC dc);

}  // namespace lanvik32
