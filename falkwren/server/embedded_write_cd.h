#pragma once
// The server's one class: Execute reads the request's operation and hands the request to the
// operation that answers it. Nothing of a request is kept after the call.
#include "records/embedded_write_cd.h"

namespace falkwren {

class CEmbeddedWriteCD : public IEmbeddedWriteCD {
 public:
  platform::HRESULT Execute(BurnRequest* request) override;
  void* QueryLocalInterface(platform::REFIID iid);
};

// The user's monetary decimal separator, as the last Execute read it.
char DecimalSeparator();

}  // namespace falkwren
