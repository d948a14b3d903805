#include <algorithm>

#include "devicemanager/idevice.h"
#include "devicemodel/helpers/veskeventshelper.h"
#include "devicemodel/helpers/xmldocumentsender.h"
#include "devicemodel/servicemodelerrors.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "iostack/httpnavigateparams.h"
#include "scanservice/walkup/walkupscan.h"
#include "scanservice/walkup/walkupscandataadaptorhelper.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

using namespace RkIOStack;
using RkUtils::CAutoCriticalSection;
using RkUtils::IProgressSink;

HRESULT CWalkupScan::Subscribe(IProgressSink* progress) {
  RK_TRACE(trace);
  try {
    WalkupScanClientInfo destination;
    destination.Name = destination.Hostname = GetHostName();
    destination.LinkType = GetLinkType();
    SetSubscription(destination, false);

    HRESULT hr = PostDestination(destination, progress);
    if (SUCCEEDED(hr)) {
      // Only the table's entity tag is wanted, so that what the table holds already is never taken for new.
      std::wstring entityTag;
      EventInfo event;
      hr = CVeskEventsHelper(m_pIXmlDocumentCache.get(), m_pIHTTPClient.get())
               .GetLastEvent(entityTag, destination.ResourceURI, event, progress);
      if (hr == E_VKS_EVENT_NOT_FOUND) hr = S_OK;
      SetEntityTag(entityTag);
      SetSubscription(destination, SUCCEEDED(hr));
    }
    trace.Info(L"%S hr=0x%X SubscriptionUri: %s", __func__, hr, destination.ResourceURI);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::Unsubscribe(IProgressSink* progress) {
  RK_TRACE(trace);
  try {
    std::wstring uri;
    HRESULT hr = GetSubscriptionUri(uri, progress);
    if (hr == S_OK) hr = SendHttpDeleteCommand(uri, progress);
    if (SUCCEEDED(hr)) SetSubscription({}, false);
    trace.Info(L"%S hr=0x%X", __func__, hr);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::IsSubscribed(bool* subscribed, IProgressSink* progress) {
  RK_TRACE(trace);
  *subscribed = false;
  try {
    std::wstring uri;
    HRESULT hr = GetSubscriptionUri(uri, progress);
    if (hr == E_VKS_NOT_SUBSCRIBED) hr = S_OK;
    *subscribed = !uri.empty();
    trace.Info(L"%S hr=0x%X bIsSubscribed=%d", __func__, hr, *subscribed);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::GetSubscriptionInfo(WalkupScanClientInfo& info, IProgressSink* progress) {
  RK_TRACE(trace);
  try {
    info.Clear();
    bool subscribed = false;
    const HRESULT hr = IsSubscribed(&subscribed, progress);
    if (subscribed) {
      const CAutoCriticalSection lock(m_lock);
      info = m_subscription;
    }
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

// Fills in the URI that the device gives the destination.
HRESULT CWalkupScan::PostDestination(WalkupScanClientInfo& destination, IProgressSink* progress) const {
  RK_TRACE(trace);
  const CWalkupScanDataAdaptorHelper documents = Documents();
  RefPtr<IXmlDocument> document;
  RK_RETURN_IF_FAILED(trace, documents.GetWalkupScanDestinationPayload(m_pIXmlDocumentFactory.get(),
                                                                       destination, document.put()));

  const auto sender = MakeRef<CXmlDocumentSender>();
  std::wstring entityTag;
  std::wstring location;
  HTTPHeaderMap headers;
  RK_RETURN_IF_FAILED(trace, sender->Initialize(m_pIHTTPClient.get()));
  RK_RETURN_IF_FAILED(trace, sender->PostDocument(document.get(), documents.GetDestinationUrl(), entityTag,
                                                  location, headers, progress));
  if (location.empty()) return trace.Return(E_SM_INFORMATIONNOTSUPPLIED);

  destination.ResourceURI = CVeskEventsHelper::StripResourceUri(location);
  return S_OK;
}

HRESULT CWalkupScan::SendHttpDeleteCommand(const std::wstring& uri, IProgressSink* progress) const {
  RK_TRACE(trace);
  CHTTPNavigateParams params;
  params.SetURI(uri);
  params.SetHTTPRequestMethod(HTTPRequestMethod::Delete);

  const auto lock = HoldExchangeLock(*m_pIHTTPClient);
  switch (const HRESULT hr = m_pIHTTPClient->Navigate(&params, progress)) {
    case S_OK:
    case S_FALSE: break;
    case Error_OpenSessionFailed: return trace.Fail(E_SM_DEVICENOTFOUND, L"HTTP Open failed.");
    case Error_Cancelled: return trace.Fail(E_ABORT, L"HTTP operation was aborted.");
    default: return trace.Fail(E_FAIL, L"HTTP client layer reported failure 0x%X", hr);
  }

  const ULONG status = m_pIHTTPClient->GetStatusCode();
  if (status == HTTPStatus::kOk || status == HTTPStatus::kNoContent) return S_OK;
  return trace.Fail(MakeHTTPStatusResult(status), L"Non-OK HTTP status: %d", status);
}

// Without a subscription of its own the object adopts one that another process made for this computer.
HRESULT CWalkupScan::GetSubscriptionUri(std::wstring& uri, IProgressSink* progress) {
  RK_TRACE(trace);
  uri.clear();
  if (const CAutoCriticalSection lock(m_lock); m_bSubscribed) {
    uri = m_subscription.ResourceURI;
    return S_OK;
  }

  WalkupScanClientList list;
  RK_RETURN_IF_FAILED(trace, Documents().GetWalkupScanClients(list, progress));
  const std::wstring hostName = GetHostName();
  const auto found = std::ranges::find_if(list.Clients, [&](const WalkupScanClientInfo& client) {
    return client.LinkType == GetLinkType() && client.Name == hostName;
  });
  if (found == list.Clients.end()) return trace.Return(E_VKS_NOT_SUBSCRIBED);

  // Another thread may have subscribed while the list was being read.
  const CAutoCriticalSection lock(m_lock);
  if (!m_bSubscribed) m_subscription = *found;
  uri = m_subscription.ResourceURI;
  return S_OK;
}

void CWalkupScan::SetSubscription(const WalkupScanClientInfo& subscription, bool subscribed) {
  const CAutoCriticalSection lock(m_lock);
  m_subscription = subscription;
  m_bSubscribed = subscribed;
}

// The name under which the device's panel lists this computer.
std::wstring CWalkupScan::GetHostName() const {
  wchar_t buffer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD length = std::size(buffer);
  const std::wstring name = GetComputerNameW(buffer, &length) ? buffer : L"";
  return GetLinkType() == LinkType::USB ? name + L" (USB)" : name;
}

LinkType CWalkupScan::GetLinkType() const {
  return m_pIDevice->GetConnectionType() == RkDeviceManager::ConnectionType::USB ? LinkType::USB
                                                                                 : LinkType::Network;
}

}  // namespace RkDeviceModel
