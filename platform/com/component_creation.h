#pragma once
// Creating registered components by class id: the server named by the class's InprocServer32
// key is loaded (once per process, kept while any of its objects may live), asked for its class
// factory with DllGetClassObject, and the factory makes the object.
#include "platform/com/com_types.h"

namespace platform {

// Counted per thread; S_OK the first time, S_FALSE when the thread had it already.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// REGDB_E_CLASSNOTREG when the class has no registered server, CO_E_DLLNOTFOUND when the
// server cannot be loaded, CO_E_ERRORINDLL when it has no DllGetClassObject; else its answer.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* reserved, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// Unloads each loaded server whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

}  // namespace platform
