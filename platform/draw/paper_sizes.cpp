/*
 * Looks papers up by their DMPAPER number in a constant table and supplies the borders to assume
 * for them, all in millimetres.
 */
#include "platform/draw/paper_sizes.h"

#include <array>

namespace platform::draw {

namespace {

constexpr double kInch = 25.4;

// Letter must stay first, because PaperOf falls back to the front entry. Papers defined in inches
// are converted here: 8.5 inches are 215.9 mm.
constexpr std::array<Paper, 11> kPapers = {{
    {DMPAPER_LETTER, 8.5 * kInch, 11 * kInch, "na_letter_8.5x11in"},
    {DMPAPER_LEGAL, 8.5 * kInch, 14 * kInch, "na_legal_8.5x14in"},
    {DMPAPER_EXECUTIVE, 7.25 * kInch, 10.5 * kInch, "na_executive_7.25x10.5in"},
    {DMPAPER_A3, 297, 420, "iso_a3_297x420mm"},
    {DMPAPER_A4, 210, 297, "iso_a4_210x297mm"},
    {DMPAPER_A5, 148, 210, "iso_a5_148x210mm"},
    {DMPAPER_B5, 182, 257, "jis_b5_182x257mm"},
    {DMPAPER_ENV_10, 4.125 * kInch, 9.5 * kInch, "na_number-10_4.125x9.5in"},
    {DMPAPER_ENV_DL, 110, 220, "iso_dl_110x220mm"},
    {DMPAPER_ENV_C5, 162, 229, "iso_c5_162x229mm"},
    {DMPAPER_ENV_MONARCH, 3.875 * kInch, 7.5 * kInch, "na_monarch_3.875x7.5in"},
}};

}  // namespace

const Paper& PaperOf(short paperSize) {
  for (const Paper& paper : kPapers) {
    if (paper.id == paperSize) return paper;
  }
  return kPapers.front();
}

PaperMargins DefaultPaperMargins() { return {kInch / 4, kInch / 4, kInch / 4, kInch / 4}; }

PaperMargins LandscapeMargins(const PaperMargins& portrait) {
  // The order is left, top, right, bottom: portrait borders 1, 2, 3, 4 become 2, 3, 4, 1.
  return {portrait.top, portrait.right, portrait.bottom, portrait.left};
}

}  // namespace platform::draw
