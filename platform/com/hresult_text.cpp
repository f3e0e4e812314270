/*
 * Turns an HRESULT into readable text: a fixed table is tried first, then codes that wrap a
 * Windows error are shown by their decimal number, and the rest in hexadecimal.
 */
#include "platform/com/hresult_text.h"

#include <cstdio>

#include "platform/com/com_types.h"

namespace platform {

namespace {

struct KnownResult {
  HRESULT code;
  const char* text;
};

constexpr KnownResult kKnownResults[] = {
    {S_OK, "The operation completed successfully."},
    {S_FALSE, "Incorrect function."},
    {E_NOTIMPL, "Not implemented"},
    {E_NOINTERFACE, "No such interface supported"},
    {E_POINTER, "Invalid pointer"},
    {E_FAIL, "Unspecified error"},
    {E_UNEXPECTED, "Catastrophic failure"},
    {E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation (or class object is remote)"},
    {CLASS_E_CLASSNOTAVAILABLE, "ClassFactory cannot supply requested class"},
    {REGDB_E_CLASSNOTREG, "Class not registered"},
    {CO_E_DLLNOTFOUND, "The specified module could not be found."},
    {CO_E_ERRORINDLL, "Error in the DLL"},
};

}  // namespace

std::string FormatHResultMessage(HRESULT result) {
  // The table must come before the pattern test below: 0x80070057 is listed and gets its own
  // sentence, though it would also pass as "Windows error 87".
  for (const KnownResult& known : kKnownResults)
    if (known.code == result) return known.text;
  char text[64];
  // The upper half 0x8007 marks a wrapped Windows error, with the error in the lower 16 bits:
  // 0x80070005 gives "Windows error 5", while 0x80040112 falls through to "Unknown error
  // 0x80040112".
  if ((static_cast<DWORD>(result) & 0xFFFF0000u) == 0x80070000u) {
    std::snprintf(text, sizeof text, "Windows error %u", static_cast<unsigned>(result) & 0xFFFFu);
    return text;
  }
  std::snprintf(text, sizeof text, "Unknown error 0x%08X", static_cast<unsigned>(result));
  return text;
}

}  // namespace platform
