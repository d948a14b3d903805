#pragma once

#include <windows.h>

#include "devicemodel/documents/ixmldocument.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "scanservice/documents/scanrecords.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// Reads the scan status document, on the stack of one call.
class CScanStatusDataAdaptorHelper {
public:
  // The result is that of the last text mapped.
  HRESULT GetScanStatus(IXmlDocument* statusDocument, ScanStatusInfo& info) const;

private:
  const CSchemaEnumMapper m_mapperScannerState{RkScanXml::scan::CScannerStateType::TypeInfo(), 10};
  const CSchemaEnumMapper m_mapperAdfState{RkScanXml::scan::CAdfStateType::TypeInfo(), 7};
};

}  // namespace RkDeviceModel
