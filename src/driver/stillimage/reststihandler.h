#pragma once

#include <optional>
#include <vector>

#include "driver/engine/irestscan2.h"
#include "driver/stillimage/basestihandler.h"

namespace RkRestScan {

// Turns the scan button into a still-image event. While it monitors, this computer is one of the device's
// walk-up destinations, and each interrupt makes it ask the device whether the button was pressed for it. The
// log and the engine must outlive it.
class CRestStiHandler final : public CBaseStiHandler {
public:
  CRestStiHandler(CLog2* log, IRestScan2* engine) : CBaseStiHandler(log), m_pRestScan(engine) {}
  ~CRestStiHandler() override { StopMonitoring(); }

  HRESULT StiInitialize(const wchar_t* port, ULONG ioType, ULONG capabilities, HKEY deviceKey,
                        ULONG* errorCode) override;
  HRESULT GetNumStiEvents(ULONG* count) override;
  HRESULT GetStiEventInfo(ULONG index, STI_EVENT_INFO* info) override;

private:
  GUID MapUsbInterruptToEventGuid(std::span<const BYTE> interrupt) override;
  bool UsbEventThreadInitAfterDeviceOpen() override;
  void UsbEventThreadDeinitBeforeDeviceClose() override;

  void LoadEvents(HKEY deviceKey);
  bool LoadEventInfo(HKEY eventsKey, STI_EVENT_INFO& event);
  std::optional<bool> AskWhetherScanWasRequested();
  void CloseWalkupScan();

  RkUtils::CCriticalSection m_csEvents;
  std::vector<STI_EVENT_INFO> m_Events;
  IRestScan2* const m_pRestScan;
  // The monitoring thread's own. The engine keeps the object alive.
  RkDeviceModel::IWalkupScan* m_pIWalkupScan = nullptr;
};

}  // namespace RkRestScan
