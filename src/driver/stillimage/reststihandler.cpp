#include "driver/stillimage/reststihandler.h"

#include <objbase.h>

#include "foundation/utils/os/registry.h"
#include "foundation/utils/os/registryapi.h"
#include "foundation/utils/scopeexit.h"

namespace RkRestScan {

using RkUtils::CAutoCriticalSection;

namespace {

constexpr int kEventQueries = 20;
constexpr DWORD kQueryPauseMs = 500;

constexpr auto kMapInterrupt = L"RkRestScan::CRestStiHandler::MapUsbInterruptToEventGuid";

}  // namespace

HRESULT CRestStiHandler::StiInitialize(const wchar_t* port, ULONG ioType, ULONG capabilities, HKEY deviceKey,
                                       ULONG* errorCode) {
  LoadEvents(deviceKey);
  return CBaseStiHandler::StiInitialize(port, ioType, capabilities, deviceKey, errorCode);
}

HRESULT CRestStiHandler::GetNumStiEvents(ULONG* count) {
  if (!count) return E_POINTER;
  const CAutoCriticalSection lock(m_csEvents);
  *count = ULONG(m_Events.size());
  return S_OK;
}

HRESULT CRestStiHandler::GetStiEventInfo(ULONG index, STI_EVENT_INFO* info) {
  if (!info) return E_POINTER;
  const CAutoCriticalSection lock(m_csEvents);
  if (index >= m_Events.size()) return E_INVALIDARG;
  *info = m_Events[index];
  return S_OK;
}

void CRestStiHandler::LoadEvents(HKEY deviceKey) {
  constexpr auto kFunction = L"RkRestScan::CRestStiHandler::LoadEvents";
  const CAutoCriticalSection lock(m_csEvents);
  m_Events.clear();
  RkUtils::UniqueRegKey eventsKey;
  if (const LSTATUS status = g_registryApi.RegOpenKeyExW(deviceKey, L"Events", KEY_READ, eventsKey.put())) {
    return m_pLog->Logf(L"%s Failed to open Events key. lResult=%d", kFunction, status);
  }

  for (DWORD index = 0;; ++index) {
    STI_EVENT_INFO event{};
    DWORD characters = std::size(event.szName);
    if (g_registryApi.RegEnumKeyExW(eventsKey.get(), index, event.szName, &characters) != ERROR_SUCCESS) {
      break;
    }
    if (LoadEventInfo(eventsKey.get(), event)) m_Events.push_back(event);
  }
  m_pLog->Logf(L"%s Found %d events", kFunction, ULONG(m_Events.size()));
}

bool CRestStiHandler::LoadEventInfo(HKEY eventsKey, STI_EVENT_INFO& event) {
  constexpr auto kFunction = L"RkRestScan::CRestStiHandler::LoadEventInfo";
  RkUtils::UniqueRegKey key;
  if (const LSTATUS status = g_registryApi.RegOpenKeyExW(eventsKey, event.szName, KEY_READ, key.put())) {
    m_pLog->Logf(L"%s Failed to open Event %s key. lResult=%d", kFunction, event.szName, status);
    return false;
  }
  const auto text = RkUtils::Registry::ReadText(key.get(), L"GUID");
  if (!text) return false;

  if (text->empty() || FAILED(IIDFromString(text->c_str(), &event.guid))) {
    m_pLog->Logf(CLog2::kError, L"ERROR in INF/WIX file for Scan GUID, string parsed as %s", *text);
    return false;
  }
  m_pLog->Logf(L"%s Event: %s: GUID: %s", kFunction, event.szName, *text);
  return true;
}

bool CRestStiHandler::UsbEventThreadInitAfterDeviceOpen() {
  bool subscribed = false;
  if (SUCCEEDED(m_pRestScan->OpenWalkupScanSession(&m_pIWalkupScan))) {
    const RkUtils::ScopeExit closeUnlessSubscribed([&] {
      if (!subscribed) CloseWalkupScan();
    });
    subscribed = SUCCEEDED(m_pIWalkupScan->Subscribe(nullptr));
  }
  m_pLog->Logf(L"WalkupScan subscribed = %s", subscribed ? L"TRUE" : L"FALSE");
  return subscribed;
}

void CRestStiHandler::UsbEventThreadDeinitBeforeDeviceClose() {
  const RkUtils::ScopeExit close([&] { CloseWalkupScan(); });
  if (!IsDeviceDisconnected()) m_pIWalkupScan->Unsubscribe(nullptr);
}

void CRestStiHandler::CloseWalkupScan() {
  m_pIWalkupScan = nullptr;
  m_pRestScan->CloseWalkupScanSession();
}

// The interrupt only says that something has happened, so its bytes are of no interest. Whichever scan was
// asked for, the host hears of the first event that is configured.
GUID CRestStiHandler::MapUsbInterruptToEventGuid(std::span<const BYTE>) {
  const std::optional<bool> requested = AskWhetherScanWasRequested();
  if (!requested.has_value()) return GUID_NULL;

  STI_EVENT_INFO event;
  if (!*requested || FAILED(GetStiEventInfo(0, &event))) {
    m_pLog->Log(L"Event received, but not a scan event, do nothing");
    return GUID_NULL;
  }
  m_pLog->Logf(L"%s Setting Event to %s", kMapInterrupt, event.szName);
  return event.guid;
}

// Nothing when the device would not say.
std::optional<bool> CRestStiHandler::AskWhetherScanWasRequested() {
  for (int retry = 1; retry <= kEventQueries; ++retry) {
    bool received = false;
    RkDeviceModel::WalkupEventType type{};
    const HRESULT hr = m_pIWalkupScan->IsNewScanEventReceived(&received, &type);
    if (SUCCEEDED(hr)) return received;

    m_pLog->Logf(CLog2::kError, L"%s Failed to query event type (retry %d)  hr = 0x%08X", kMapInterrupt,
                 retry, hr);
    if (!Pause(kQueryPauseMs)) break;
  }
  return std::nullopt;
}

}  // namespace RkRestScan
