#pragma once

#include <windows.h>

#include <cstdint>

#include "scanservice/documents/scandataadaptor.h"
#include "scanservice/documents/scanxmldocumentfactoryaggregator.h"
#include "scanservice/iscanservice.h"
#include "scanservice/servicemodelbase.h"

namespace RkDeviceModel {

// The scan service of one device. The service-model factory makes it and counted references own it. Once it
// is initialised any thread may call it.
class CScanService
    : public TServiceModelBase<IScanService, CScanXmlDocumentFactoryAggregator, CScanDataAdaptor,
                               uint32_t(RkDeviceManager::DeviceFunctionType::Scanner)>,
      public IDisposableImpl {
public:
  HRESULT GetCapabilities(IScanCapabilities** out) override;
  HRESULT GetJobFactory(IScanJobFactory** out) override;
  HRESULT CreateWalkupScanInterface(IWalkupScan** out) override;
};

// Runs while the module is loaded, and leaves its outcome in g_bScanServiceRegistered.
void RegisterScanService() noexcept;

}  // namespace RkDeviceModel
