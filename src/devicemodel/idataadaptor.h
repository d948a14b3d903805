#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/utils/disposable.h"
#include "foundation/utils/progress.h"

namespace RkDeviceModel {

// Turns a device's documents into plain values for one service or job.
class IDataAdaptor : public virtual IDisposable {
public:
  virtual HRESULT Initialize(RkUtils::IProgressSink* progress) = 0;
  virtual HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) = 0;
  virtual HRESULT CloseSession() = 0;
};

}  // namespace RkDeviceModel
