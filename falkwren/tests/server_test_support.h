#pragma once
// The server as the main program meets it: registered from its file, created by class id, one
// request per call; emulated recorders stand in for drives.
#include <string>

#include "platform/base/win_types.h"
#include "platform/disc/emulated_recorders.h"
#include "records/burn_request.h"

namespace falkwren_test {

// Registers the built falkwren.so through its own DllRegisterServer.
void RegisterServer();
// Creates the class, calls Execute once and releases it.
void Execute(BurnRequest& request);

// A recorder at `letter` with these MMC profiles and write speeds, holding a new medium of that
// type (none for 0); its unique id, and the medium file in *mediaFile when given.
std::string DeclareRecorder(char letter, platform::UINT mediaType, platform::DWORD capacitySectors = 0,
                            std::string* mediaFile = nullptr,
                            std::vector<platform::WORD> profiles = {0x08, 0x09, 0x0A, 0x10, 0x11, 0x12, 0x14, 0x1A, 0x1B, 0x2B});

}  // namespace falkwren_test
