#include "scanservice/documents/scanjobdataadaptorhelper.h"

#include "devicemodel/documents/xmlnotaccessibleexception.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/documents/bufferinfodataadaptorhelper.h"
#include "scanservice/documents/jobdataadaptorhelper.h"
#include "scanservice/documents/optionalelements.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

HRESULT CScanJobDataAdaptorHelper::GetPreScanInfo(IXmlDocument* jobDocument, PreScanPageInfo& info) const {
  RK_TRACE(trace);
  try {
    const auto page = AccessPreScanPage(jobDocument);
    HRESULT hr = S_OK;
    ReadIfPresent(page.PageNumber, info.PageNumber);
    MapIfPresent(page.PageState, m_mapperPageState, info.PageState, hr);
    if (page.BufferInfo.exists()) {
      const auto buffer = page.BufferInfo.first();
      hr = CBufferInfoDataAdaptorHelper::GetBufferInfo(buffer, info.BufferInfo);
      if (buffer.ScanSettings.exists()) {
        MapIfPresent(buffer.ScanSettings.first().Format, m_mapperFormat, info.ScanFormat, hr);
      }
    }
    ReadIfPresent(page.BinaryURL, info.BinaryURL);
    MapIfPresent(page.ImageOrientation, m_mapperImageOrientation, info.ImageOrientation, hr);
    return trace.Return(hr);
  } catch (const CXmlNotAccessibleException&) {
    return trace.Return(E_SM_INFORMATIONNOTSUPPLIED);
  } catch (...) {
    return trace.ReturnCaught(E_VKS_JOB_DATA_INVALID);
  }
}

HRESULT CScanJobDataAdaptorHelper::GetPostScanInfo(IXmlDocument* jobDocument, PostScanPageInfo& info) const {
  RK_TRACE(trace);
  try {
    const auto page = AccessPostScanPage(jobDocument);
    HRESULT hr = S_OK;
    ReadIfPresent(page.PageNumber, info.PageNumber);
    MapIfPresent(page.PageState, m_mapperPageState, info.PageState, hr);
    ReadIfPresent(page.TotalLines, info.TotalLines);
    return trace.Return(hr);
  } catch (const CXmlNotAccessibleException&) {
    return trace.Fail(E_SM_INFORMATIONNOTSUPPLIED,
                      L"CScanJobDataAdaptorHelper:: GetPostScanInfo: throwing CXmlNotAccessibleException");
  } catch (...) {
    return trace.ReturnCaught(E_VKS_JOB_DATA_INVALID);
  }
}

RkScanXml::scan::CPreScanPageType CScanJobDataAdaptorHelper::AccessPreScanPage(IXmlDocument* jobDocument) {
  RK_TRACE(trace);
  const auto scanJob = CJobDataAdaptorHelper::AccessScanJob(jobDocument);
  if (!scanJob.PreScanPage.exists()) throw CXmlNotAccessibleException("AccessPreScanPage");
  return scanJob.PreScanPage.first();
}

RkScanXml::scan::CPostScanPageType CScanJobDataAdaptorHelper::AccessPostScanPage(IXmlDocument* jobDocument) {
  RK_TRACE(trace);
  const auto scanJob = CJobDataAdaptorHelper::AccessScanJob(jobDocument);
  if (!scanJob.PostScanPage.exists()) {
    trace.Error(L"CScanJobDataAdaptorHelper::AccessPostScanPage !scanJob.PostScanPage.exists");
    throw CXmlNotAccessibleException("AccessPostScanPage");
  }
  return scanJob.PostScanPage.first();
}

}  // namespace RkDeviceModel
