#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "devicemodel/cache/ixmldocumentcache.h"
#include "devicemodel/documents/schemaenummapper.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/refptr.h"
#include "scanservice/scantypes.h"
#include "xmlbinding/rkscanxml.h"

namespace RkDeviceModel {

// Reads the scanner's capabilities document, which it fetches anew for every query. The data adaptor makes
// one on its stack for each. What the document does not say gives E_SM_INFORMATIONNOTSUPPLIED; a malformed
// value throws.
class CScanDataAdaptorScanCapsHelper {
public:
  explicit CScanDataAdaptorScanCapsHelper(IXmlDocumentCache* cache);

  HRESULT GetModelName(std::wstring& name) const;
  HRESULT GetMaxXRes(InputSource source, uint32_t* resolution) const;
  HRESULT GetMaxYRes(InputSource source, uint32_t* resolution) const;
  HRESULT GetMinXRes(InputSource source, uint32_t* resolution) const;
  HRESULT GetMinYRes(InputSource source, uint32_t* resolution) const;
  HRESULT GetMaxWidth(InputSource source, uint32_t* width) const;
  HRESULT GetMinWidth(InputSource source, uint32_t* width) const;
  HRESULT GetMaxHeight(InputSource source, uint32_t* height) const;
  HRESULT GetMinHeight(InputSource source, uint32_t* height) const;
  HRESULT GetMaxAdfPages(uint32_t* pages) const;

  // The first two append to their list; the third empties it first.
  HRESULT GetResolutions(InputSource source, std::vector<ResolutionEntry>& resolutions) const;
  HRESULT GetInputSourceOptions(InputSource source, std::vector<InputSourceOption>& options) const;
  HRESULT GetColorEntries(std::vector<ColorEntry>& entries) const;

  HRESULT GetDuplexInfo(bool* duplex, uint32_t* maxWidth, uint32_t* maxHeight) const;
  HRESULT IsSinglePageSupported(bool* supported) const;

private:
  // Hands the document to `read`. `failure` is the query's own start of the line about a failed fetch.
  template <class Read>
  HRESULT Query(RkLogging::CFunctionTrace& trace, const wchar_t* failure, Read read) const;

  template <class Member>
  HRESULT QueryLimit(RkLogging::CFunctionTrace& trace, const wchar_t* failure, InputSource source,
                     Member RkScanXml::scan::CInputSourceCaps::*limit, uint32_t* value) const;

  HRESULT FindAdfOption(const RkScanXml::scan::CAdfType& adf, AdfOption wanted, bool* found) const;

  const CSchemaEnumMapper m_mapperColorType;
  const CSchemaEnumMapper m_mapperFormat;
  const CSchemaEnumMapper m_mapperImageTransform;
  const CSchemaEnumMapper m_mapperGrayRendering;
  const CSchemaEnumMapper m_mapperInputSourceOption;
  const CSchemaEnumMapper m_mapperAdfOption;
  const RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
};

}  // namespace RkDeviceModel
