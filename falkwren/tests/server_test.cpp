/*
 * Checks the disc writer server from outside, through its registry entries, its exported functions
 * and requests sent to the created class. The registration tests work on the class factory,
 * reference counts and registry keys directly. The query tests fill a BurnRequest, pass it to
 * falkwren_test::Execute and read the answers from the same record, with emulated recorders as
 * drives. Fields are often preset to odd values, so that a field left alone can be told from one
 * that was written. The server must be registered before a request can create the class.
 */
#include <gtest/gtest.h>
#include <hgtest/test_root.h>

#include <cstring>
#include <filesystem>

#include "platform/base/global_memory.h"
#include "platform/com/class_registration.h"
#include "platform/com/component_creation.h"
#include "platform/disc/media_types.h"
#include "platform/process/module_loader.h"
#include "platform/registry/registry.h"
#include "records/embedded_write_cd.h"
#include "server_test_support.h"

namespace {

using namespace platform;

// Sums up a registry key as its value text followed by [subkeys/values], or <missing> when it
// cannot be opened. One subkey and one value with the text "EmbeddedWriteCD Class" give
// "EmbeddedWriteCD Class [1/1]". A null value name reads the default value, and the zeroed buffer
// makes a value that is not there read as empty text.
std::string KeyText(const std::string& subKey, const char* value = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
  char text[600] = {};
  DWORD size = sizeof text;
  RegQueryValueEx(key, value, nullptr, reinterpret_cast<BYTE*>(text), &size);
  DWORD subKeys = 0, values = 0;
  RegQueryInfoKey(key, &subKeys, nullptr, &values, nullptr, nullptr);
  RegCloseKey(key);
  return std::string(text) + " [" + std::to_string(subKeys) + "/" + std::to_string(values) + "]";
}

const std::string kClassKey = "CLSID\\{88063F6C-B5E0-4E67-9AF1-CE9174EC5E22}";

// Registering writes exactly the listed keys, twice leaves one class key, unregistering removes
// them; creation loads the registered file and knows only its own class.
TEST(ServerRegistrationTest, RegisterCreateAndUnregister) {
  falkwren_test::RegisterServer();
  // A stray value under the class key goes when the class is registered again.
  HKEY stray = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, (kClassKey + "\\Stray").c_str(), KEY_WRITE, &stray), ERROR_SUCCESS);
  RegCloseKey(stray);
  falkwren_test::RegisterServer();

  EXPECT_EQ(KeyText("WriteCD.EmbeddedWriteCD.1"), "EmbeddedWriteCD Class [1/1]");
  EXPECT_EQ(KeyText("WriteCD.EmbeddedWriteCD.1\\CLSID"), "{88063F6C-B5E0-4E67-9AF1-CE9174EC5E22} [0/1]");
  EXPECT_EQ(KeyText("WriteCD.EmbeddedWriteCD"), "EmbeddedWriteCD Class [1/1]");
  EXPECT_EQ(KeyText("WriteCD.EmbeddedWriteCD\\CLSID"), "{88063F6C-B5E0-4E67-9AF1-CE9174EC5E22} [0/1]");
  // The three subkeys are ProgID, VersionIndependentProgID and InprocServer32. Had Stray survived
  // the second registration, the count would be 4.
  EXPECT_EQ(KeyText(kClassKey), "EmbeddedWriteCD Class [3/1]");
  EXPECT_EQ(KeyText(kClassKey + "\\ProgID"), "WriteCD.EmbeddedWriteCD.1 [0/1]");
  EXPECT_EQ(KeyText(kClassKey + "\\VersionIndependentProgID"), "WriteCD.EmbeddedWriteCD [0/1]");
  EXPECT_EQ(KeyText(kClassKey + "\\InprocServer32", "ThreadingModel"), "both [0/2]");
  const std::optional<std::string> path = RegisteredInprocServerPath(CLSID_EmbeddedWriteCD);
  ASSERT_TRUE(path);
  // The registered path has its links resolved, so the expected one is made canonical before
  // comparing.
  EXPECT_EQ(*path, std::filesystem::canonical(hgtest::BinPath("falkwren.so")).string());

  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_EmbeddedWriteCD, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  // Loads the registered file by path to get a handle for asking the server itself whether it may
  // be unloaded.
  HMODULE server = LoadLibrary(*path);
  auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(server, "DllCanUnloadNow"));
  ASSERT_NE(canUnloadNow, nullptr);
  // The factory is still held here, yet the server reports that it can go: only a created object
  // is expected to keep it loaded.
  EXPECT_EQ(canUnloadNow(), S_OK);
  IEmbeddedWriteCD* writer = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IEmbeddedWriteCD, reinterpret_cast<void**>(&writer)), S_OK);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(writer->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  void* other = nullptr;
  // An interface the object does not have is refused. The successful query above took a reference
  // of its own, so both unknown and writer must be released before the server is free again.
  EXPECT_EQ(writer->QueryInterface(IID_IClassFactory, &other), E_NOINTERFACE);
  unknown->Release();
  writer->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  factory->Release();
  FreeLibrary(server);

  void* none = nullptr;
  // Differs from the registered class only in its last byte, 0x23 instead of 0x22, so a partial
  // comparison of ids would be caught.
  const CLSID otherClass{0x88063F6C, 0xB5E0, 0x4E67, {0x9A, 0xF1, 0xCE, 0x91, 0x74, 0xEC, 0x5E, 0x23}};
  // The unknown class is refused at two levels: creation finds no registration for it, and the
  // server's own entry point, asked directly, does not offer it.
  EXPECT_EQ(CoCreateInstance(otherClass, nullptr, CLSCTX_INPROC_SERVER, IID_IEmbeddedWriteCD, &none), REGDB_E_CLASSNOTREG);
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(LoadLibrary(*path), "DllGetClassObject"));
  EXPECT_EQ(getClassObject(otherClass, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  CoUninitialize();

  auto unregisterServer = reinterpret_cast<DllRegisterServerFunction>(GetProcAddress(LoadLibrary(*path), "DllUnregisterServer"));
  EXPECT_EQ(unregisterServer(), S_OK);
  for (const std::string& key : {kClassKey, std::string("WriteCD.EmbeddedWriteCD.1"), std::string("WriteCD.EmbeddedWriteCD")})
    EXPECT_EQ(KeyText(key), "<missing>") << key;
  // The CLSID key is shared by all classes, so unregistering must leave it in place.
  EXPECT_NE(KeyText("CLSID"), "<missing>");
  // Unregistering again with nothing left to remove still counts as success.
  EXPECT_EQ(unregisterServer(), S_OK);
}

// An aggregated object answers its interface through the outer object's reference count.
TEST(ServerRegistrationTest, AggregatedObjectDelegatesToItsOuterObject) {
  falkwren_test::RegisterServer();
  // A bare outer object that only counts. It lives on the stack, so Release never deletes it, and
  // the count starts at 1 for the test's own reference.
  struct Outer final : IUnknown {
    ULONG references = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
  } outer;
  IUnknown* inner = nullptr;
  void* refused = nullptr;
  // COM lets an aggregated object be created only through IUnknown, because the outer object needs
  // the inner one's own, non-delegating IUnknown to control its lifetime. Asking for another
  // interface must fail.
  EXPECT_EQ(CoCreateInstance(CLSID_EmbeddedWriteCD, &outer, CLSCTX_INPROC_SERVER, IID_IEmbeddedWriteCD, &refused),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_EmbeddedWriteCD, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&inner)),
            S_OK);
  IEmbeddedWriteCD* writer = nullptr;
  ASSERT_EQ(inner->QueryInterface(IID_IEmbeddedWriteCD, reinterpret_cast<void**>(&writer)), S_OK);
  // The interface reference is counted on the outer object, which goes from 1 to 2 and back to 1
  // on release. The inner IUnknown keeps its own count, so its single release returns 0.
  EXPECT_EQ(outer.references, 2u);
  writer->Release();
  EXPECT_EQ(outer.references, 1u);
  EXPECT_EQ(inner->Release(), 0u);
}

// Starts a request with prompts turned off; the caller fills in the drive letter or recorder index
// that the operation needs.
BurnRequest Query(BurnOperation operation) {
  BurnRequest request;
  request.operation = operation;
  request.noPrompts = 1;
  return request;
}

// Registers the server before each test, since the registration tests may have left it
// unregistered.
class ServerQueryTest : public ::testing::Test {
 protected:
  void SetUp() override { falkwren_test::RegisterServer(); }
};

// Unknown operations and queries without recorders leave their record as the caller set it.
TEST_F(ServerQueryTest, UnknownOperationsAndNoRecorders) {
  // Neither 0 nor 14 is a known operation, so the markers 77, 5 and 3 must come back unchanged.
  for (int operation : {0, 14}) {
    BurnRequest request = Query(static_cast<BurnOperation>(operation));
    request.result = 77;
    request.freeBytes = 5;
    request.entryCount = 3;
    falkwren_test::Execute(request);
    EXPECT_EQ(request.result, 77);
    EXPECT_EQ(request.freeBytes, 5);
    EXPECT_EQ(request.entryCount, 3);
  }
  BurnRequest list = Query(kBurnRecorderList);
  falkwren_test::Execute(list);
  EXPECT_EQ(list.recorderList, nullptr);

  falkwren_test::DeclareRecorder('E', kMediaCdR);
  BurnRequest state = Query(kBurnDiscState);
  // Only E is declared, so Q matches no recorder. Unlike an unknown operation, this query does
  // write its record: result becomes -1 and the preset fields are cleared to 0.
  state.driveText[0] = 'Q';
  state.freeBytes = 9;
  state.blankDisc = state.rewritable = state.sessionImported = 5;
  falkwren_test::Execute(state);
  EXPECT_EQ(state.result, -1);
  EXPECT_EQ(state.freeBytes, 0);
  EXPECT_EQ(state.blankDisc, 0);
  EXPECT_EQ(state.rewritable, 0);
  EXPECT_EQ(state.sessionImported, 0);
}

// Two writers and a recorder that only writes DVD-RAM: the list and the count agree, and the
// index past the writers finds nothing.
TEST_F(ServerQueryTest, RecorderListAndWriterCountAgree) {
  falkwren_test::DeclareRecorder('E', kMediaDvdPlusRw);
  // F gets no medium and a narrow profile list, so it must be missing from both the list and the
  // count although it is declared between two writers.
  falkwren_test::DeclareRecorder('F', 0, 0, nullptr, {0x10, 0x12});
  falkwren_test::DeclareRecorder('G', kMediaCdRw);

  BurnRequest list = Query(kBurnRecorderList);
  falkwren_test::Execute(list);
  ASSERT_NE(list.recorderList, nullptr);
  // Each entry ends with a bar, the last one too, and the name is the product text set by
  // DeclareRecorder. The list arrives as a global memory handle that the caller frees; GlobalFree
  // returns null on success.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(list.recorderList)), "E:\\ [WRITER E]|G:\\ [WRITER G]|");
  EXPECT_EQ(GlobalFree(list.recorderList), nullptr);

  BurnRequest count = Query(kBurnWriterCount);
  falkwren_test::Execute(count);
  EXPECT_EQ(count.entryCount, 2);

  struct Case {
    BurnOperation operation;
    int index;
    int result;
  };
  // The index counts writers, not recorders: 0 is E, 1 is G because F is skipped, and 2 is already
  // past the end. Indexes out of range, -1 included, answer 0.
  for (const Case& c : {Case{kBurnMediaClassByRecorder, 0, 2}, Case{kBurnMediaClassByRecorder, 1, 1},
                        Case{kBurnMediaClassByRecorder, 2, 0}, Case{kBurnMediaClassByRecorder, -1, 0},
                        Case{kBurnRewritableByRecorder, 1, 1}, Case{kBurnRewritableByRecorder, 2, 0}}) {
    BurnRequest request = Query(c.operation);
    request.recorderIndex = c.index;
    falkwren_test::Execute(request);
    EXPECT_EQ(request.result, c.result) << c.operation << " index " << c.index;
  }
}

// The disc state and free space of the media the issue names.
TEST_F(ServerQueryTest, DiscStateAndFreeSpace) {
  // 512 sectors of 2048 bytes make 1048576 bytes, one MiB.
  constexpr DWORD kMiB = 512;  // sectors
  struct Case {
    UINT type;
    DWORD sectors;
    int result, blank, rewritable;
    std::int64_t freeSpaceByIndex;
  };
  // The free space asked by index leaves out 50 MiB: a 50 MiB disc gives 0 and a 51 MiB disc gives
  // 1048576. The disc state reports the full size instead, 51 * 512 * 2048 = 53477376 bytes for
  // the second case. A blank disc is marked by -1, not 1.
  for (const Case& c : {Case{kMediaCdR, 50 * kMiB, 1, -1, 0, 0}, Case{kMediaCdR, 51 * kMiB, 1, -1, 0, 1048576},
                        Case{kMediaDvdRom, 0, 0, 0, 0, 0}}) {
    std::string uniqueId = falkwren_test::DeclareRecorder('E', c.type, c.sectors);
    BurnRequest state = Query(kBurnDiscState);
    state.driveText[0] = 'E';
    falkwren_test::Execute(state);
    EXPECT_EQ(state.result, c.result) << c.type;
    EXPECT_EQ(state.blankDisc, c.blank) << c.type;
    EXPECT_EQ(state.rewritable, c.rewritable) << c.type;
    EXPECT_EQ(state.sessionImported, 0);
    if (c.result == 1) {
      EXPECT_EQ(state.freeBytes, std::int64_t{c.sectors} * 2048);
    } else {
      EXPECT_EQ(state.freeBytes, 0);
    }

    BurnRequest free = Query(kBurnFreeBytes);
    falkwren_test::Execute(free);
    EXPECT_EQ(free.freeBytes, c.freeSpaceByIndex) << c.type;

    BurnRequest lower = Query(kBurnMediaClassByDrive);
    lower.driveText[0] = 'e';
    falkwren_test::Execute(lower);
    EXPECT_EQ(lower.result, 0) << "letters match with case";
    // Each case declares E again, so the recorder must go before the next round.
    ASSERT_EQ(RemoveEmulatedRecorder(uniqueId), kDiscOk);
  }
}

// Quick erase by letter empties a rewritable disc.
TEST_F(ServerQueryTest, QuickEraseByDriveLetter) {
  falkwren_test::DeclareRecorder('E', kMediaCdRw);
  BurnRequest erase = Query(kBurnQuickErase);
  erase.driveText[0] = 'E';
  falkwren_test::Execute(erase);
  EXPECT_EQ(erase.result, 1);
  // Asks through a new request, and so a new writer object, whether the disc still counts as
  // rewritable after the erase.
  BurnRequest rewritable = Query(kBurnRewritableByDrive);
  rewritable.driveText[0] = 'E';
  falkwren_test::Execute(rewritable);
  EXPECT_EQ(rewritable.result, 1);
}

}  // namespace
