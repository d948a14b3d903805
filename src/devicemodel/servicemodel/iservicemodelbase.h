#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "devicemanager/idevice.h"
#include "foundation/utils/disposable.h"
#include "foundation/utils/progress.h"
#include "iostack/ihttpclient.h"

namespace RkDeviceModel {

using FunctionTypeList = RkDeviceManager::DeviceFunctionTypes;

// What every service of a device offers. The service borrows its device from the service-model factory
// that created it, so it must be released before that factory.
class IServiceModelBase : public virtual IDisposable {
public:
  // An empty list keeps the service's own function types.
  virtual HRESULT Initialize(RkDeviceManager::IDevice* device, RkUtils::IProgressSink* progress,
                             FunctionTypeList functionTypes) = 0;
  virtual HRESULT OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) = 0;
  virtual HRESULT CloseSession() = 0;

  // Neither adds a reference.
  virtual HRESULT GetDevice(RkDeviceManager::IDevice** device) = 0;
  virtual HRESULT GetHTTPClient(RkIOStack::IHTTPClient** client) = 0;

  virtual HRESULT GetFriendlyName(std::wstring& name) = 0;
  virtual HRESULT GetFunctionTypes(FunctionTypeList& functionTypes) = 0;
  virtual HRESULT PurgeXmlFileCache() = 0;
};

}  // namespace RkDeviceModel
