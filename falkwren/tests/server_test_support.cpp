/*
 * Gives the tests one path to the server: load and register its file, declare emulated drives,
 * then send requests through a newly created object. RegisterServer must come before Execute,
 * which finds the class by its registration.
 */
#include "server_test_support.h"

#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include "platform/com/component_creation.h"
#include "platform/process/module_loader.h"
#include "records/embedded_write_cd.h"

namespace falkwren_test {

void RegisterServer() {
  platform::HMODULE server = platform::LoadLibrary(hgtest::BinPath("falkwren.so"));
  ASSERT_NE(server, nullptr);
  auto registerServer = reinterpret_cast<platform::DllRegisterServerFunction>(platform::GetProcAddress(server, "DllRegisterServer"));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), platform::S_OK);
}

// The answers come back in the caller's record. The assertion wants S_OK, so COM must not already
// be initialised on this thread, and the writer is released before COM is shut down.
void Execute(BurnRequest& request) {
  ASSERT_EQ(platform::CoInitialize(nullptr), platform::S_OK);
  IEmbeddedWriteCD* writer = nullptr;
  ASSERT_EQ(platform::CoCreateInstance(CLSID_EmbeddedWriteCD, nullptr, platform::CLSCTX_INPROC_SERVER,
                                       IID_IEmbeddedWriteCD, reinterpret_cast<void**>(&writer)),
            platform::S_OK);
  EXPECT_EQ(writer->Execute(&request), platform::S_OK);
  writer->Release();
  platform::CoUninitialize();
}

std::string DeclareRecorder(char letter, platform::UINT mediaType, platform::DWORD capacitySectors,
                            std::string* mediaFile, std::vector<platform::WORD> profiles) {
  platform::EmulatedRecorder declared;
  declared.letter = letter;
  declared.product = std::string("WRITER ") + letter;
  declared.profiles = std::move(profiles);
  declared.writeSpeedsKb = {22160, 16620, 11080, 5540, 2770};
  std::string uniqueId;
  // Assertions that return early need a void function, so this one uses EXPECT and still returns
  // the id.
  EXPECT_EQ(platform::DeclareEmulatedRecorder(declared, &uniqueId), platform::kDiscOk);
  if (mediaType != 0) {
    // A new folder for each call keeps the media of several recorders apart although every file is
    // named disc.iso.
    const std::string file = hgtest::MakeTempDir("media") + "/disc.iso";
    EXPECT_EQ(platform::DeclareEmulatedMedium(file, {.type = mediaType, .capacitySectors = capacitySectors}), platform::kDiscOk);
    EXPECT_EQ(platform::InsertEmulatedMedium(uniqueId, file), platform::kDiscOk);
    if (mediaFile) *mediaFile = file;
  }
  return uniqueId;
}

}  // namespace falkwren_test
