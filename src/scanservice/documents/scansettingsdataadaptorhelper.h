#pragma once

#include <windows.h>

#include "devicemodel/documents/ixmldocumentfactory.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "scanservice/scantypes.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// Writes the document that creates a scan job on the device, on the stack of one call.
class CScanSettingsDataAdaptorHelper {
public:
  // The document comes with one reference, and is null after a failure.
  HRESULT GetScanSettingsPayload(IXmlDocumentFactory* factory, const ScanSettingsInfo& settings,
                                 IXmlDocument** out) const;

private:
  void WriteSettings(const ScanSettingsInfo& settings, const RkScanXml::scan::CScanSettings& root) const;
  void WriteAdfOption(AdfOption option, const RkScanXml::scan::CScanSettings& root) const;

  const CSchemaEnumMapper m_mapperColorSpace{RkScanXml::scan::CColorSpaceType::TypeInfo(), 4};
  const CSchemaEnumMapper m_mapperFormat{RkScanXml::scan::CFormatType::TypeInfo(), 5};
  const CSchemaEnumMapper m_mapperBitDepth{RkScanXml::scan::CBitDepthType::TypeInfo(), 3};
  const CSchemaEnumMapper m_mapperGrayRendering{RkScanXml::scan::CGrayRenderingType::TypeInfo(), 6};
  const CSchemaEnumMapper m_mapperInputSource{RkScanXml::scan::CInputSourceType::TypeInfo(), 2};
  const CSchemaEnumMapper m_mapperContentType{RkScanXml::scan::CContentTypeType::TypeInfo(), 2};
  const CSchemaEnumMapper m_mapperAdfOption{RkScanXml::scan::CAdfOptionType::TypeInfo(), 3};
};

}  // namespace RkDeviceModel
