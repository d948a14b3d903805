#include "devicemodel/helpers/veskeventshelper.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/veskerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/scopeexit.h"

RK_LOG_MODULE(VeskCommon);

namespace RkDeviceModel {
namespace {

constexpr size_t kEventCategoryCount = 11;

// The device ends a long poll itself. The read allows this much longer for that answer to arrive.
constexpr uint32_t kAnswerGraceMs = 5000;

// A wait without limit is a series of polls that are as long as a finite read time-out allows.
constexpr uint32_t kLongestPollMs = INFINITE - 1 - kAnswerGraceMs;

constexpr uint32_t kMsPerSecond = 1000;
constexpr uint32_t kMsPerTimeoutUnit = 100;

// The names that lead the log lines.
constexpr wchar_t kWaitForEvent[] = L"RkDeviceModel::CVeskEventsHelper::WaitForEvent";
constexpr wchar_t kGetLastEvent[] = L"RkDeviceModel::CVeskEventsHelper::GetLastEvent";
constexpr wchar_t kFindEvent[] = L"RkDeviceModel::CVeskEventsHelper::FindEvent";
constexpr wchar_t kFillEvent[] = L"RkDeviceModel::CVeskEventsHelper::FillEvent";
constexpr wchar_t kCloseIOSession[] = L"RkDeviceModel::CVeskEventsHelper::CloseIOSession";

}  // namespace

CVeskEventsHelper::CVeskEventsHelper(IXmlDocumentCache* cache, RkIOStack::IHTTPClient* client)
    : m_pIXmlDocumentCache(cache),
      m_pIHTTPClient(client),
      m_mapperEventCategory(RkVeskXml::dd::CUnqualifiedCategoryType::TypeInfo(), kEventCategoryCount) {}

HRESULT CVeskEventsHelper::WaitForEvent(uint32_t timeoutMs, std::wstring& entityTag,
                                        const std::wstring& resourceUri, EventInfo& event,
                                        RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  event.Clear();
  if (!m_pIXmlDocumentCache) return trace.Return(E_POINTER);

  HRESULT hr = m_pIXmlDocumentCache->OpenSession(progress, 0);
  if (FAILED(hr)) return trace.Fail(hr, L"%s OpenSession failed. hr=0x%X", kWaitForEvent, hr);
  const RkUtils::ScopeExit closeSession([&] { CloseIOSession(); });

  RkIOStack::IDeviceConnection* connection = m_pIHTTPClient ? m_pIHTTPClient->GetDeviceConnection() : nullptr;
  if (!connection) return trace.Fail(E_POINTER, L"%s !pIDeviceConnection hr=0x%X", kWaitForEvent, E_POINTER);
  const RkUtils::ScopeExit restoreTimeouts(
      [connection, timeout = connection->GetReadTimeout(), interval = connection->GetReadWaitInterval()] {
        connection->SetReadTimeout(timeout);
        connection->SetReadWaitInterval(interval);
      });

  const RkUtils::CDeadlineTimer deadline(timeoutMs);
  do {
    const uint32_t waitMs = std::min<uint32_t>({deadline.GetRemainingMs(), timeoutMs, kLongestPollMs});
    connection->SetReadTimeout(waitMs + kAnswerGraceMs);
    // Without a reporter nobody can cancel, so there is no reason to wait in slices.
    if (!progress) connection->SetReadWaitInterval(waitMs + kAnswerGraceMs);
    hr = PollEventTable(waitMs, entityTag, resourceUri, event, progress);
  } while (hr == E_VKS_EVENT_NOT_FOUND && !deadline.IsExpired());

  if (hr == E_VKS_EVENT_NOT_FOUND || hr == E_VKS_NOT_MODIFIED) {
    hr = E_VKS_WAIT_FOR_EVENT_TIMEOUT;
    trace.Info(L"%s hr=E_VKS_WAIT_FOR_EVENT_TIMEOUT (0x%X)", kWaitForEvent, hr);
  }
  return trace.Return(hr);
}

// E_VKS_EVENT_NOT_FOUND means that the device answered early, and E_VKS_NOT_MODIFIED that it waited in vain.
HRESULT CVeskEventsHelper::PollEventTable(uint32_t waitMs, std::wstring& entityTag,
                                          const std::wstring& resourceUri, EventInfo& event,
                                          RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  trace.Info(L"%s timeout in seconds=%d", kWaitForEvent, waitMs / kMsPerSecond);
  const std::wstring uri = RkUtils::Format(
      L"%s?timeout=%u", ResourceTypeMap::UriOf(ResourceType::kEventTable), waitMs / kMsPerTimeoutUnit);

  RefPtr<IXmlDocument> table;
  const HRESULT hr =
      m_pIXmlDocumentCache->GetDocument(ResourceType::kEventTable, uri, entityTag, table.put(), progress);
  if (SUCCEEDED(hr)) return trace.Return(FindEvent(std::move(table), resourceUri, event));

  switch (hr) {
    case E_VKS_NO_CONTENT:
      trace.Info(L"%s: Event table doesn't exist.", kWaitForEvent);
      return trace.Return(E_VKS_EVENT_NOT_FOUND);
    case E_VKS_NOT_MODIFIED: return trace.Return(hr);
    case E_ABORT: CancelHangingRequest(resourceUri, event); return trace.Return(hr);
    default:
      return trace.Fail(E_VKS_WAIT_FOR_EVENT_LOST_CONNECTION,
                        L"%s hr=E_VKS_WAIT_FOR_EVENT_LOST_CONNECTION (0x%X)", kWaitForEvent,
                        E_VKS_WAIT_FOR_EVENT_LOST_CONNECTION);
  }
}

// The device holds a long poll until another request arrives.
void CVeskEventsHelper::CancelHangingRequest(const std::wstring& resourceUri, EventInfo& event) {
  RK_TRACE(trace);
  trace.Info(L"%s Cancelling hanging GET /EventMgmt/EventTable.xml.", kWaitForEvent);
  std::wstring entityTag;
  const HRESULT hr = GetLastEvent(entityTag, resourceUri, event, nullptr);
  if (FAILED(hr) && hr != E_VKS_EVENT_NOT_FOUND) {
    trace.Error(L"%s Failed to cancel hanging GET /EventMgmt/EventTable.xml.", kWaitForEvent);
  }
}

HRESULT CVeskEventsHelper::GetLastEvent(std::wstring& entityTag, const std::wstring& resourceUri,
                                        EventInfo& event, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  event.Clear();
  if (!m_pIXmlDocumentCache) {
    return trace.Fail(E_POINTER, L"%s !m_pIXmlDocumentCache failed 0x%X", kGetLastEvent, E_POINTER);
  }

  RefPtr<IXmlDocument> table;
  const HRESULT hr =
      m_pIXmlDocumentCache->GetDocument(ResourceType::kEventTable, &entityTag, table.put(), progress);
  if (hr == E_VKS_NOT_MODIFIED || hr == E_VKS_NO_CONTENT) {
    trace.Info(L"%s: Event table doesn't exist or not modified.", kGetLastEvent);
    return trace.Return(E_VKS_EVENT_NOT_FOUND);
  }
  if (FAILED(hr)) return trace.Fail(hr, L"%s GetDocument failed 0x%X", kGetLastEvent, hr);
  return trace.Return(FindEvent(std::move(table), resourceUri, event));
}

HRESULT CVeskEventsHelper::FindEvent(RefPtr<IXmlDocument> eventTable, const std::wstring& resourceUri,
                                     EventInfo& event) {
  RK_TRACE(trace);
  trace.Info(L"%s Looking for EventCategory=%d and ResourceUri=%s", kFindEvent, EventCategory::ScanEvent,
             resourceUri);
  if (!eventTable) return trace.Fail(E_POINTER, L"%s !pIXmlDocument failed 0x%X", kFindEvent, E_POINTER);

  HRESULT hr = E_VKS_EVENT_NOT_FOUND;
  try {
    const std::wstring wanted = StripResourceUri(resourceUri);
    const auto xml = IXmlDocument::GetDocument<RkVeskXml::CRkVeskXml>(eventTable.get());
    for (const auto& element : xml.EventTable.first().Event.all()) {
      EventInfo candidate;
      FillEvent(element, candidate);
      if (candidate.Category != EventCategory::ScanEvent) continue;
      if (!wanted.empty() && wanted != StripResourceUri(candidate.ResourceURI)) continue;

      event = std::move(candidate);
      hr = S_OK;
      break;
    }
  } catch (...) {
    hr = trace.ReturnCaught();
  }
  trace.Info(L"%s hr=0x%X bFound=%d", kFindEvent, hr, hr == S_OK);
  return trace.Return(hr);
}

void CVeskEventsHelper::FillEvent(const RkVeskXml::ev::CEvent& element, EventInfo& event) {
  RK_TRACE(trace);
  const auto read = [&](const auto& member, std::wstring& text) {
    if (!member.exists()) return false;
    text = member.first().value();
    trace.Info(L"%s %s=%s", kFillEvent, member.Info().localName, text);
    return true;
  };

  if (std::wstring category; read(element.UnqualifiedEventCategory, category)) {
    const HRESULT hr = m_mapperEventCategory.MapSchemaToEnum(category, event.Category);
    if (FAILED(hr)) trace.Error(L"%s m_mapperEventCategory.MapSchemaToEnum failed 0x%X", kFillEvent, hr);
  }
  read(element.AgingStamp, event.AgingStamp);
  if (element.Payload.exists()) {
    const auto payload = element.Payload.first();
    read(payload.ResourceURI, event.ResourceURI);
    read(payload.ResourceType, event.ResourceType);
  }
}

std::wstring CVeskEventsHelper::StripResourceUri(const std::wstring& uri) {
  constexpr std::wstring_view kScheme = L"http://";
  const size_t path = uri.starts_with(kScheme) ? uri.find(L'/', kScheme.size()) : uri.npos;
  return path == uri.npos ? uri : uri.substr(path);
}

void CVeskEventsHelper::CloseIOSession() {
  RK_TRACE(trace);
  const HRESULT hr = m_pIXmlDocumentCache->CloseSession();
  if (FAILED(hr)) trace.Error(L"%s CloseSession failed. hr=0x%X", kCloseIOSession, hr);
}

}  // namespace RkDeviceModel
