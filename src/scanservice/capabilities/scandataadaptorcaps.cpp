/*
 * Answers each capability query by building a Reader on the stack over the adaptor's document
 * cache and returning the Reader's result unchanged. Queries about limits, resolutions and input
 * source options also pass m_eInputSource, which SetInputSource stores, so that call has to come
 * before them. Until then the member is None, for which a fetched document yields
 * E_SM_INFORMATIONNOTSUPPLIED. The model name, colour, page count, duplex and single page queries
 * do not depend on the chosen source.
 */
#include "foundation/logging/functiontrace.h"
#include "scanservice/capabilities/scandataadaptorscancapshelper.h"
#include "scanservice/documents/scandataadaptor.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

using Reader = CScanDataAdaptorScanCapsHelper;

HRESULT CScanDataAdaptor::SetInputSource(InputSource source) {
  RK_TRACE(trace);
  trace.Info(L"eInputSource = %d", source);
  // Stored before the check, because GetMaxXRes reads the member and not the argument. The source
  // stays selected even when the check fails, so later queries go on using it.
  m_eInputSource = source;

  // The scanner has the source if it states a resolution for it.
  uint32_t resolution = 0;
  // The number itself is dropped and just the result counts. A failed fetch of the document comes
  // back with its own code, so a failure here does not by itself mean that the source is absent.
  return trace.Return(GetMaxXRes(&resolution));
}

HRESULT CScanDataAdaptor::GetModelName(std::wstring& name) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetModelName(name));
}

HRESULT CScanDataAdaptor::GetMaxXRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMaxXRes(m_eInputSource, resolution));
}

HRESULT CScanDataAdaptor::GetMaxYRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMaxYRes(m_eInputSource, resolution));
}

HRESULT CScanDataAdaptor::GetMinXRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMinXRes(m_eInputSource, resolution));
}

HRESULT CScanDataAdaptor::GetMinYRes(uint32_t* resolution) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMinYRes(m_eInputSource, resolution));
}

HRESULT CScanDataAdaptor::GetMaxWidth(uint32_t* width) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMaxWidth(m_eInputSource, width));
}

HRESULT CScanDataAdaptor::GetMinWidth(uint32_t* width) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMinWidth(m_eInputSource, width));
}

HRESULT CScanDataAdaptor::GetMaxHeight(uint32_t* height) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMaxHeight(m_eInputSource, height));
}

HRESULT CScanDataAdaptor::GetMinHeight(uint32_t* height) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMinHeight(m_eInputSource, height));
}

HRESULT CScanDataAdaptor::GetResolutions(std::vector<ResolutionEntry>& resolutions) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetResolutions(m_eInputSource, resolutions));
}

HRESULT CScanDataAdaptor::GetInputSourceOptions(std::vector<InputSourceOption>& options) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetInputSourceOptions(m_eInputSource, options));
}

HRESULT CScanDataAdaptor::GetColorEntries(std::vector<ColorEntry>& entries) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetColorEntries(entries));
}

HRESULT CScanDataAdaptor::GetMaxAdfPages(uint32_t* pages) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetMaxAdfPages(pages));
}

// Takes no source: the reader looks at the Adf element whatever SetInputSource chose, and sets all
// three outputs before it fetches anything.
HRESULT CScanDataAdaptor::GetDuplexInfo(bool* duplex, uint32_t* maxWidth, uint32_t* maxHeight) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).GetDuplexInfo(duplex, maxWidth, maxHeight));
}

HRESULT CScanDataAdaptor::IsSinglePageSupported(bool* supported) {
  RK_TRACE(trace);
  return trace.Return(Reader(m_pIXmlDocumentCache.get()).IsSinglePageSupported(supported));
}

}  // namespace RkDeviceModel
