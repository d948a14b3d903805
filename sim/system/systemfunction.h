#pragma once

#include <windows.h>

namespace Sim {

template <class Function>
Function* LookUpFunction(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(library), name)));
}

}  // namespace Sim

// The system's own function, whatever the import table says. The look-up is slow: keep its result.
#define SIM_SYSTEM_FUNCTION(library, function) ::Sim::LookUpFunction<decltype(::function)>(library, #function)
