#include "scanservice/documents/scanstatusdataadaptorhelper.h"

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/documents/optionalelements.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

HRESULT CScanStatusDataAdaptorHelper::GetScanStatus(IXmlDocument* statusDocument,
                                                    ScanStatusInfo& info) const {
  RK_TRACE(trace);
  if (!statusDocument) return trace.Return(E_INVALIDARG);
  try {
    const auto document = IXmlDocument::GetDocument<RkScanXml::CRkScanXml>(statusDocument);
    if (!document.ScanStatus.exists()) return trace.Return(E_SM_INFORMATIONNOTSUPPLIED);

    const auto status = document.ScanStatus.first();
    HRESULT hr = S_OK;
    MapIfPresent(status.ScannerState, m_mapperScannerState, info.ScannerState, hr);
    MapIfPresent(status.AdfState, m_mapperAdfState, info.AdfState, hr);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught(E_SM_INFORMATIONNOTSUPPLIED);
  }
}

}  // namespace RkDeviceModel
