#include <windows.h>

#include <olectl.h>

#include "driver/server/classfactory.h"
#include "driver/server/registration.h"
#include "driver/server/scanner.h"

namespace {

constinit CClassFactory<CScanner> g_scannerFactory;

// Used or not, the statically linked runtime leaks a TLS slot, handles and memory each time the DLL is
// unloaded, and it ends a process that has run out of slots. So once it is loaded the DLL stays.
void PinModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<const wchar_t*>(&g_scannerFactory), &module);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(module);
    PinModule();
  }
  return TRUE;
}

STDAPI DllCanUnloadNow() {
  return g_comModule.IsInUse() ? S_FALSE : S_OK;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (classId != CLSID_scanner) return CLASS_E_CLASSNOTAVAILABLE;
  return g_scannerFactory.QueryInterface(iid, object);
}

STDAPI DllRegisterServer() {
  return RegisterServer();
}

STDAPI DllUnregisterServer() {
  return UnregisterServer();
}
