#pragma once
// The disc writer server's one class and interface: the caller creates the class by its id,
// calls Execute once with a request it owns and reads the answers from the same request.
#include "platform/com/com_types.h"

struct BurnRequest;

inline constexpr platform::CLSID CLSID_EmbeddedWriteCD{
    0x88063F6C, 0xB5E0, 0x4E67, {0x9A, 0xF1, 0xCE, 0x91, 0x74, 0xEC, 0x5E, 0x22}};
inline constexpr platform::IID IID_IEmbeddedWriteCD{
    0xA796DD35, 0xA582, 0x423C, {0x84, 0x4D, 0x1D, 0x13, 0x9A, 0xF8, 0xBF, 0x46}};

class IEmbeddedWriteCD : public platform::IUnknown {
 public:
  // Every answer travels in the request; the result is S_OK.
  virtual platform::HRESULT Execute(BurnRequest* request) = 0;

 protected:
  ~IEmbeddedWriteCD() = default;
};
