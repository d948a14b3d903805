#include "devicemodel/helpers/veskeventshelper.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "scanservice/walkup/walkupscan.h"
#include "scanservice/walkup/walkupscandataadaptorhelper.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

using RkUtils::CAutoCriticalSection;
using RkUtils::IProgressSink;

bool IsScanEvent(WalkupEventType type) {
  return type != WalkupEventType::None && type != WalkupEventType::HostSelected;
}

}  // namespace

HRESULT CWalkupScan::WaitForScanEvent(bool* received, uint32_t timeout, WalkupEventType* type,
                                      IProgressSink* progress) {
  RK_TRACE(trace);
  *received = false;
  *type = WalkupEventType::None;
  try {
    std::wstring uri;
    HRESULT hr = GetSubscriptionUri(uri, nullptr);
    if (SUCCEEDED(hr)) hr = WaitForEvent(timeout, uri, type, progress);
    if (*type == WalkupEventType::HostSelected) {
      trace.Info(L"%S This is 2nd gen walkup. Host was selected, waiting for scan request", __func__);
      hr = WaitForEvent(timeout, uri, type, progress);
    }
    *received = IsScanEvent(*type);
    trace.Info(L"%S hr=0x%X IsReceived=%d", __func__, hr, *received);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::IsNewScanEventReceived(bool* received, WalkupEventType* type) {
  RK_TRACE(trace);
  *received = false;
  *type = WalkupEventType::None;
  try {
    // After a failure the old tag stays, so that the next attempt still finds the event new.
    std::wstring entityTag = GetEntityTag();
    const HRESULT hr = ReadScanEvent(entityTag, received, type);
    if (SUCCEEDED(hr)) SetEntityTag(entityTag);
    trace.Info(L"%S event=%d, hr=0x%X IsReceived=%d", __func__, *type, hr, *received);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::IsScanEventReceived(bool* received, WalkupEventType* type) {
  RK_TRACE(trace);
  *received = false;
  *type = WalkupEventType::None;
  try {
    std::wstring noEntityTag;
    const HRESULT hr = ReadScanEvent(noEntityTag, received, type);
    trace.Info(L"%S event=%d, hr=0x%X IsReceived=%d", __func__, *type, hr, *received);
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

HRESULT CWalkupScan::WaitForEvent(uint32_t timeout, const std::wstring& uri, WalkupEventType* type,
                                  IProgressSink* progress) {
  RK_TRACE(trace);
  std::wstring entityTag = GetEntityTag();
  EventInfo event;
  const HRESULT hr = CVeskEventsHelper(m_pIXmlDocumentCache.get(), m_pIHTTPClient.get())
                         .WaitForEvent(timeout, entityTag, uri, event, progress);

  // An event counts as seen only once its type is known.
  if (SUCCEEDED(hr)) RK_RETURN_IF_FAILED(trace, Documents().GetScanEventType(*type));
  SetEntityTag(entityTag);
  return trace.Return(hr);
}

HRESULT CWalkupScan::ReadScanEvent(std::wstring& entityTag, bool* received, WalkupEventType* type) {
  RK_TRACE(trace);
  std::wstring uri;
  RK_RETURN_IF_FAILED(trace, GetSubscriptionUri(uri, nullptr));

  EventInfo event;
  const HRESULT hr = CVeskEventsHelper(m_pIXmlDocumentCache.get(), m_pIHTTPClient.get())
                         .GetLastEvent(entityTag, uri, event, nullptr);
  if (hr == E_VKS_EVENT_NOT_FOUND) return S_OK;
  RK_RETURN_IF_FAILED(trace, hr);

  RK_RETURN_IF_FAILED(trace, Documents().GetScanEventType(*type));
  *received = IsScanEvent(*type);
  return S_OK;
}

std::wstring CWalkupScan::GetEntityTag() {
  const CAutoCriticalSection lock(m_lock);
  return m_wstrEventTableETag;
}

void CWalkupScan::SetEntityTag(const std::wstring& entityTag) {
  const CAutoCriticalSection lock(m_lock);
  m_wstrEventTableETag = entityTag;
}

}  // namespace RkDeviceModel
