#pragma once

#include "devicemanager/devicemanagererrors.h"
#include "foundation/logging/functiontrace.h"

namespace RkDeviceManager {

// Runs the body of an operation and notes its result in the trace. A failed allocation becomes
// DMError_OutOfMemory, and any other exception `otherwise`.
template <class Body>
HRESULT Guarded(RkLogging::CFunctionTrace& trace, Body body, HRESULT otherwise = DMError_Fail) noexcept {
  try {
    return trace.Return(body());
  } catch (...) {
    return trace.Return(trace.ReturnCaught() == E_OUTOFMEMORY ? DMError_OutOfMemory : otherwise);
  }
}

}  // namespace RkDeviceManager
