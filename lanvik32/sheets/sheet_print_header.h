#pragma once
// The printed page header of the sheet families is the library's printing one.
#include "lanvik32/print/sheet_page_header.h"
