#pragma once

#include <windows.h>

#include "scanservice/documents/scanrecords.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// Reads the geometry of a page's data.
class CBufferInfoDataAdaptorHelper {
public:
  // Throws what the binding throws.
  static HRESULT GetBufferInfo(const RkScanXml::scan::CBufferInfo& element, ScanBufferInfo& info);
};

}  // namespace RkDeviceModel
