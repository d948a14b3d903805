#pragma once

#include <windows.h>

#include "devicemodel/servicemodel/iservicemodelbase.h"
#include "scanservice/iscancapabilities.h"
#include "scanservice/iscanjob.h"
#include "scanservice/iscanjobfactory.h"
#include "scanservice/iwalkupscan.h"

namespace RkDeviceModel {

// The scan function of one device. Every call makes a new object and hands it out with one reference.
class IScanService : public IServiceModelBase {
public:
  virtual HRESULT GetCapabilities(IScanCapabilities** out) = 0;
  virtual HRESULT GetJobFactory(IScanJobFactory** out) = 0;
  virtual HRESULT CreateWalkupScanInterface(IWalkupScan** out) = 0;
};

// Whether the service registry knows the scan service. It is set while the module is loaded; referring to it
// is also what makes the linker keep the registration.
extern bool g_bScanServiceRegistered;

}  // namespace RkDeviceModel
