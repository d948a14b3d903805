#include "devicemodel/helpers/xmldocumentsender.h"

#include "devicemodel/httpheaders.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/deadlinetimer.h"
#include "iostack/httpnavigateparams.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

using RkIOStack::HTTPRequestMethod;
namespace HTTPStatus = RkIOStack::HTTPStatus;

constexpr DWORD kResendPauseMs = 500;
constexpr HRESULT kServiceUnavailable = RkIOStack::MakeHTTPStatusResult(HTTPStatus::kServiceUnavailable);

bool IsClientFailure(HRESULT hr) {
  constexpr HRESULT kLowest = HRESULT(0x83E8F5F6);
  return (hr >= kLowest && hr <= Error_Fail) || hr == Error_Cancelled;
}

}  // namespace

// A request without its body, and the places where its answer goes.
struct CXmlDocumentSender::Exchange {
  HTTPRequestMethod method;
  const std::wstring& uri;
  bool drain;
  std::wstring& entityTag;
  std::wstring& location;
  RkIOStack::HTTPHeaderMap& headers;
  RkUtils::IProgressSink* progress;
};

HRESULT CXmlDocumentSender::Initialize(RkIOStack::IHTTPClient* client) {
  RK_TRACE(trace);
  if (!client) return trace.Return(E_INVALIDARG);

  m_pIHTTPClient = client;
  return trace.Return(S_OK);
}

HRESULT CXmlDocumentSender::PutDocument(IXmlDocument* document, const std::wstring& uri, bool drain,
                                        std::wstring& entityTag, std::wstring& location,
                                        RkIOStack::HTTPHeaderMap& headers, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_INVALIDARG);
  return trace.Return(
      SendDocument(document, {HTTPRequestMethod::Put, uri, drain, entityTag, location, headers, progress}));
}

HRESULT CXmlDocumentSender::PutDocument(IXmlDocument* document, const std::wstring& uri,
                                        std::wstring& entityTag, std::wstring& location,
                                        RkIOStack::HTTPHeaderMap& headers, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  return trace.Return(PutDocument(document, uri, true, entityTag, location, headers, progress));
}

HRESULT CXmlDocumentSender::PostDocument(const std::wstring& uri, std::wstring& entityTag,
                                         std::wstring& location, RkIOStack::HTTPHeaderMap& headers,
                                         RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  return trace.Return(
      SendDocument(nullptr, {HTTPRequestMethod::Post, uri, true, entityTag, location, headers, progress}));
}

HRESULT CXmlDocumentSender::PostDocument(IXmlDocument* document, const std::wstring& uri,
                                         std::wstring& entityTag, std::wstring& location,
                                         RkIOStack::HTTPHeaderMap& headers,
                                         RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (!document) return trace.Return(E_INVALIDARG);
  return trace.Return(
      SendDocument(document, {HTTPRequestMethod::Post, uri, true, entityTag, location, headers, progress}));
}

void CXmlDocumentSender::SetRetryTimeout(uint32_t timeoutMs) {
  RK_TRACE(trace);
  m_ulRetryTimeout = timeoutMs;
}

HRESULT CXmlDocumentSender::SendDocument(IXmlDocument* document, const Exchange& exchange) {
  RK_TRACE(trace);
  exchange.location.clear();
  if (exchange.uri.empty()) return trace.Return(E_INVALIDARG);
  if (!m_pIHTTPClient) return trace.Return(E_UNEXPECTED);

  std::string body;
  if (document) RK_RETURN_IF_FAILED(trace, document->Serialize(body));

  const HRESULT hr = SendPayload(body, exchange);
  if (SUCCEEDED(hr)) return trace.Return(hr);
  if (!RkIOStack::IsHTTPStatusResult(hr)) {
    return trace.Fail(
        hr, L"CXmlDocumentSender::SendDocument: SendPayload failed (not HTTP) = 0x%08x  wstrUrl %s ", hr,
        exchange.uri);
  }

  trace.Error(L"CXmlDocumentSender::SendDocument: SendPayload  failed IS_HTTP_STATUS = 0x%08x wstrUrl %s", hr,
              exchange.uri);
  if (hr == kServiceUnavailable) return trace.Return(ResendWhileUnavailable(body, exchange));
  return trace.Fail(hr, L"CXmlDocumentSender::SendDocument: SendPayload  HTTP_STATUS_ error  0x%08x", hr);
}

HRESULT CXmlDocumentSender::ResendWhileUnavailable(const std::string& body, const Exchange& exchange) {
  RK_TRACE(trace);
  HRESULT hr = kServiceUnavailable;
  trace.Error(
      L"CXmlDocumentSender::SendDocument: SendPayload  failed HTTP_STATUS_SERVICE_UNAVAIL or "
      L"HTTP_STATUS_SERVER_ERROR 0x%08x",
      hr);

  const RkUtils::CDeadlineTimer deadline(m_ulRetryTimeout);
  for (int count = 1; hr == kServiceUnavailable && !deadline.IsExpired(); ++count) {
    Sleep(kResendPauseMs);
    hr = SendPayload(body, exchange);
    trace.Log(FAILED(hr) ? RkLogging::LogFlag::kError : RkLogging::LogFlag::kInfo,
              L"CXmlDocumentSender::SendDocument: SendPayload %s Looping time left %lu Count %d HR 0x%08x",
              FAILED(hr) ? L" failed" : L"succeeded", deadline.GetRemainingMs(), count, hr);
  }
  return trace.Return(hr);
}

HRESULT CXmlDocumentSender::SendPayload(const std::string& body, const Exchange& exchange) {
  RK_TRACE(trace);
  exchange.location.clear();
  exchange.headers.clear();

  try {
    RkIOStack::CHTTPNavigateParams params;
    params.SetHTTPRequestMethod(exchange.method);
    params.SetURI(exchange.uri);
    if (!exchange.drain) params.SetFlags(RkIOStack::kNavigateNoDrain);
    if (!body.empty()) {
      params.SetData(body.data());
      params.SetDataLength(static_cast<ULONG>(body.size()));
      params.SetDataType(L"text/xml");
    }
    AddEntityTag(params, exchange.entityTag);

    const auto lock = RkIOStack::HoldExchangeLock(*m_pIHTTPClient);
    const HRESULT hr = m_pIHTTPClient->Navigate(&params, exchange.progress);
    if (IsClientFailure(hr)) return trace.Fail(hr, L"IHTTPClient::Navigate failed with result 0x%08X", hr);
    if (hr != S_OK && hr != S_FALSE) return trace.Return(hr);

    const ULONG status = m_pIHTTPClient->GetStatusCode();
    m_pIHTTPClient->GetHeaders(exchange.headers);
    if (status < HTTPStatus::kOk || status > HTTPStatus::kPartialContent) {
      const HRESULT refusal = RkIOStack::MakeHTTPStatusResult(status);
      return trace.Fail(refusal, L"IHTTPClient::Navigate status is %08x %d", refusal, status);
    }
    exchange.entityTag = ResponseHeader(*m_pIHTTPClient, L"ETag");
    exchange.location = ResponseHeader(*m_pIHTTPClient, L"Location");
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

}  // namespace RkDeviceModel
