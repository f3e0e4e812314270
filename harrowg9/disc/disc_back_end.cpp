/*
 * Chooses between the disc writer server and the kit, and carries one request through the server
 * as a COM object. Each request gets its own COM start, object and shutdown, so no server object
 * outlives the call.
 */
#include "harrowg9/disc/disc_back_end.h"

#include "common/task_log.h"
#include "harrowg9/core/process_state.h"
#include "harrowg9/core/program_log.h"
#include "platform/com/component_creation.h"
#include "platform/com/hresult_text.h"
#include "platform/ui/prompter.h"
#include "records/burn_request.h"
#include "records/embedded_write_cd.h"

namespace harrowg9 {

namespace {

constexpr int kFirstMajorVersionWithServer = 6;
constexpr char kCaption[] = "Harrowgleam";

// One of the two flags is enough to keep the message box away, since a box nobody answers would
// hold up the run. The task log gets the text only when the request names one.
void ReportServerFailure(const BurnRequest& request, platform::HRESULT result) {
  const std::string text = platform::FormatHResultMessage(result);
  if (!request.unattended && !UnattendedFlag) {
    platform::MessageBox(0, text, kCaption, platform::MB_OK);
    return;
  }
  WriteProgramLog(text);
  if (!request.eventLogPath.empty()) CLog(request.eventLogPath, 0, platform::FALSE).WriteStampedLine(text);
}

}  // namespace

bool UsesDiscWriterServer() { return WindowsMajorVersion >= kFirstMajorVersionWithServer && UseDiscWriterServer != 0; }

// Once created, the object is released before COM is shut down, because its code may be unloaded
// then. The 1 says only that Execute was called: its own outcome is not looked at here.
int RunDiscWriterRequest(BurnRequest* request) {
  platform::CoInitialize(nullptr);
  IEmbeddedWriteCD* writer = nullptr;
  const platform::HRESULT created = platform::CoCreateInstance(CLSID_EmbeddedWriteCD, nullptr, platform::CLSCTX_INPROC_SERVER,
                                                                IID_IEmbeddedWriteCD, reinterpret_cast<void**>(&writer));
  if (created < 0 || writer == nullptr) {
    platform::CoUninitialize();
    ReportServerFailure(*request, created);
    return 0;
  }
  writer->Execute(request);
  writer->Release();
  platform::CoUninitialize();
  return 1;
}

}  // namespace harrowg9
