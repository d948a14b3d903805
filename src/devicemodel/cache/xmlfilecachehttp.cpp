#include <new>

#include "devicemodel/cache/xmlfilecache.h"
#include "devicemodel/httpheaders.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "iostack/httpnavigateparams.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

HRESULT ResultOfNavigate(HRESULT hr, const std::wstring& uri) {
  if (SUCCEEDED(hr)) return hr;
  RK_TRACE(trace);
  switch (hr) {
    case Error_OpenSessionFailed: return trace.Fail(E_SM_DEVICENOTFOUND, L"HTTP Open failed.");
    case Error_Cancelled: return trace.Fail(E_ABORT, L"HTTP operation was aborted.");
    default: return trace.Fail(E_FAIL, L"HTTP client layer reported failure 0x%08X on %s.", hr, uri);
  }
}

HRESULT ResultOfStatus(ULONG status, const std::wstring& uri) {
  using namespace RkIOStack::HTTPStatus;
  RK_TRACE(trace);
  switch (status) {
    case kOk: return trace.Return(S_OK);
    case kNoContent:
      trace.Info(L"HTTP response header indicates no content.");
      return trace.Return(E_VKS_NO_CONTENT);
    case kNotModified:
      trace.Info(L"HTTP response header indicates resource not modified since last request");
      return trace.Return(E_VKS_NOT_MODIFIED);
    case kBadRequest:
      return trace.Fail(E_VKS_BAD_REQUEST, L"HTTP response header indicates a bad request, %s", uri);
    case kUnauthorized:
      return trace.Fail(E_ACCESSDENIED, L"HTTP response header indicates access denied, %s", uri);
    default: return trace.Fail(E_FAIL, L"Non-OK HTTP status: %ld", status);
  }
}

}  // namespace

HRESULT CXmlFileCache::OpenSession(RkUtils::IProgressSink* progress, uint32_t openTimeoutMs) {
  RK_TRACE(trace);
  if (!m_pIHTTPClient) return trace.Return(E_UNEXPECTED);

  const HRESULT hr = m_pIHTTPClient->OpenSession(progress, openTimeoutMs);
  if (SUCCEEDED(hr)) return trace.Return(hr);
  switch (hr) {
    case Error_Cancelled: return trace.Return(hr);
    case Error_ChannelBusy: return trace.Return(Error_Busy);
    case Error_OpenSessionFailed: return trace.Fail(E_SM_DEVICENOTFOUND, L"HTTP OpenSession failed.");
    case Error_DeviceNotInstalled:
      return trace.Fail(E_SM_DEVICENOTINSTALLED, L"HTTP OpenSession failed. with Error_DeviceNotInstalled");
    default: return trace.Fail(E_FAIL, L"HTTP client layer reported OpenSession failure %ld", hr);
  }
}

HRESULT CXmlFileCache::CloseSession() {
  RK_TRACE(trace);
  if (!m_pIHTTPClient) return trace.Return(E_UNEXPECTED);
  return trace.Return(m_pIHTTPClient->CloseSession());
}

// S_FALSE: the connection broke while a body of unknown length was read, so the text is not one to keep.
HRESULT CXmlFileCache::GetStringFromHttp(const std::wstring& uri, const Item& item,
                                         RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  RkIOStack::CHTTPNavigateParams params;
  params.SetHTTPRequestMethod(RkIOStack::HTTPRequestMethod::Get);
  params.SetURI(uri);
  AddEntityTag(params, item.entityTag);

  RkUtils::CProgressSteps step(progress, 1);
  const auto lock = RkIOStack::HoldExchangeLock(*m_pIHTTPClient);
  const HRESULT hrNavigate = ResultOfNavigate(m_pIHTTPClient->Navigate(&params, &step), uri);
  const HRESULT hr = FAILED(hrNavigate) ? hrNavigate : TakeResponse(uri, item);
  if (FAILED(hr)) {
    return trace.Fail(hr, L"CXmlFileCache:: GetStringForUri: GetStringFromHttp failed hr = 0x%08X", hr);
  }
  return trace.Return(hrNavigate);
}

HRESULT CXmlFileCache::TakeResponse(const std::wstring& uri, const Item& item) {
  RK_TRACE(trace);
  RK_RETURN_IF_FAILED(trace, ResultOfStatus(m_pIHTTPClient->GetStatusCode(), uri));
  if (m_pIHTTPClient->GetContentLength() == 0) {
    return trace.Fail(E_FAIL, L"No content returned in HTTP response when content expected.");
  }
  const std::string_view content = m_pIHTTPClient->GetContent();
  if (content.empty()) return trace.Fail(E_FAIL, L"NULL content pointer from HTTP response.");

  try {
    item.text = content;
    item.entityTag = ResponseHeader(*m_pIHTTPClient, L"ETag");
  } catch (const std::bad_alloc&) {
    return trace.Fail(E_OUTOFMEMORY, L"Unable to allocate memory for string.");
  }
  GetSystemTime(&item.info.Updated);
  item.info.Expires = item.info.Updated;
  return trace.Return(S_OK);
}

}  // namespace RkDeviceModel
