#pragma once

#include <windows.h>

#include "foundation/utils/disposable.h"

namespace RkIOStack {
class IHTTPClient;
}

namespace RkDeviceModel {

class IScanJob;
class IWalkupScan;
class IXmlDocumentCache;
class IXmlDocumentFactory;

// Makes the scan jobs and walk-up objects of one device. Each comes initialised and with one reference.
class IScanJobFactory : public virtual IDisposable {
public:
  virtual HRESULT Initialize(IXmlDocumentFactory* documentFactory, IXmlDocumentCache* documentCache,
                             RkIOStack::IHTTPClient* httpClient) = 0;
  virtual HRESULT CreateScanJob(IScanJob** out) = 0;
  virtual HRESULT CreateWalkupScanInterface(IWalkupScan** out) = 0;
};

}  // namespace RkDeviceModel
