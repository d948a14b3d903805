#pragma once

#include <windows.h>

#include "devicemanager/idevice.h"
#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/documents/ixmldocumentfactory.h"
#include "foundation/utils/refptr.h"
#include "iostack/ihttpclient.h"
#include "scanservice/iscanjobfactory.h"

namespace RkDeviceModel {

// Makes the scan jobs and walk-up objects of a device that speaks Vesk 1.0. Counted references own it, and it
// borrows the device. Once it is initialised any thread may call it.
class CVESK1_0ScanJobFactory : public IScanJobFactory, public IDisposableImpl {
public:
  explicit CVESK1_0ScanJobFactory(RkDeviceManager::IDevice* device) : m_pIDevice(device) {}

  HRESULT Initialize(IXmlDocumentFactory* documentFactory, IXmlDocumentCache* documentCache,
                     RkIOStack::IHTTPClient* httpClient) override;
  HRESULT CreateScanJob(IScanJob** out) override;
  HRESULT CreateWalkupScanInterface(IWalkupScan** out) override;

private:
  RkDeviceManager::IDevice* const m_pIDevice;
  RefPtr<IXmlDocumentFactory> m_pIXmlDocumentFactory;
  RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
};

// Null when there is no memory.
RefPtr<IScanJobFactory> Create_VESK_Scan_JobFactory(RkDeviceManager::IDevice* device) noexcept;

}  // namespace RkDeviceModel
