#pragma once

#include <windows.h>

#include "devicemodel/documents/ixmldocument.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "scanservice/documents/scanrecords.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// Reads the pages of a job document, on the stack of one call. A page that the device has not written yet
// is E_SM_INFORMATIONNOTSUPPLIED and one with a malformed number E_VKS_JOB_DATA_INVALID. Otherwise the
// result is that of the last text mapped.
class CScanJobDataAdaptorHelper {
public:
  HRESULT GetPreScanInfo(IXmlDocument* jobDocument, PreScanPageInfo& info) const;
  HRESULT GetPostScanInfo(IXmlDocument* jobDocument, PostScanPageInfo& info) const;

private:
  static RkScanXml::scan::CPreScanPageType AccessPreScanPage(IXmlDocument* jobDocument);
  static RkScanXml::scan::CPostScanPageType AccessPostScanPage(IXmlDocument* jobDocument);

  const CSchemaEnumMapper m_mapperFormat{RkScanXml::scan::CFormatType::TypeInfo(), 5};
  const CSchemaEnumMapper m_mapperPageState{RkScanXml::scan::CPageStateType::TypeInfo(), 6};
  const CSchemaEnumMapper m_mapperImageOrientation{RkScanXml::scan::CImageOrientationType::TypeInfo(), 4};
};

}  // namespace RkDeviceModel
