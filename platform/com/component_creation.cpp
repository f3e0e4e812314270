/*
 * Turns a class id into an object: the registry gives the module path, LoadServer loads that
 * module or finds it in a process-wide map, and its DllGetClassObject supplies the factory, which
 * CoCreateInstance uses once and releases. The map is guarded by a mutex and keeps a server loaded
 * until CoFreeUnusedLibraries finds it ready to go. The per-thread initialize count stands apart;
 * creation does not consult it.
 */
#include "platform/com/component_creation.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/com/class_registration.h"
#include "platform/process/module_loader.h"

namespace platform {

namespace {

thread_local int initializeCount = 0;

struct LoadedServers {
  std::mutex mutex;
  std::map<std::string, HMODULE> byPath;
};

LoadedServers& Servers() {
  static LoadedServers servers;
  return servers;
}

HMODULE LoadServer(const std::string& path) {
  LoadedServers& servers = Servers();
  // Held across LoadLibrary, so two threads cannot both load the same path; each map entry stands
  // for one load and is matched by one FreeLibrary.
  std::lock_guard lock(servers.mutex);
  auto found = servers.byPath.find(path);
  if (found != servers.byPath.end()) return found->second;
  HMODULE module = LoadLibrary(path);
  // A failed load is not remembered, so a later call tries again.
  if (module) servers.byPath.emplace(path, module);
  return module;
}

}  // namespace

HRESULT CoInitialize(void*) { return initializeCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize() {
  // A surplus call is ignored; a negative count would make the next CoInitialize return S_FALSE.
  if (initializeCount > 0) --initializeCount;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if ((context & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  const std::optional<std::string> path = RegisteredInprocServerPath(clsid);
  if (!path) return REGDB_E_CLASSNOTREG;
  HMODULE module = LoadServer(*path);
  if (!module) return CO_E_DLLNOTFOUND;
  auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  return getClassObject(clsid, iid, object);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IClassFactory* factory = nullptr;
  const HRESULT got = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(got)) return got;
  const HRESULT created = factory->CreateInstance(outer, iid, object);
  // Released whether or not creation succeeded; the factory was needed only for this one call.
  factory->Release();
  return created;
}

void CoFreeUnusedLibraries() {
  LoadedServers& servers = Servers();
  std::lock_guard lock(servers.mutex);
  for (auto it = servers.byPath.begin(); it != servers.byPath.end();) {
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(it->second, "DllCanUnloadNow"));
    // A server that does not export DllCanUnloadNow cannot be asked and stays loaded.
    if (canUnload && canUnload() == S_OK) {
      FreeLibrary(it->second);
      it = servers.byPath.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
