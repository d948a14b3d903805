#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "corvane.h"
#include "driver/engine/irestscan2.h"
#include "driver/stillimage/basestihandler.h"
#include "driver/toolkit/backside.h"
#include "driver/toolkit/scangeometry.h"
#include "driver/toolkit/toolkitcall.h"

// Implements every toolkit interface but IUnknown, for one device at a time. The COM class derives from it
// and owns the log, the engine and the still-image handler. Host threads may call it at once: those that scan
// take turns in their session.
class CCorvaneRestScanner : public IScanner,
                            public IADF3,
                            public IResCCD,
                            public ILampInstantWarmup,
                            public IEventNotify,
                            public IStiHandler,
                            public ICompression,
                            public IHWProperty {
public:
  // IScanner
  STDMETHODIMP OpenScannerSession(LPWSTR deviceName, ULONG ioType, ULONG* session, ULONG* error) final;
  STDMETHODIMP CloseScannerSession(ULONG session, ULONG* error) final;
  STDMETHODIMP LockScanner(ULONG session, USHORT lockType, ULONG timeoutMs, ULONG* error) final;
  STDMETHODIMP UnlockScanner(ULONG session, ULONG* error) final;
  STDMETHODIMP GetLampStatus(ULONG session, BYTE* lampOn, ULONG* error) final;
  STDMETHODIMP LampOn(ULONG session, ULONG* error) final;
  STDMETHODIMP LampOff(ULONG session, ULONG* error) final;
  STDMETHODIMP GetScannerCapabilities(ULONG session, SCANNER_CAPABILITIES* capabilities, ULONG* error) final;
  STDMETHODIMP GetBufferInfo(ULONG session, SCANNER_PARAMETERS* parameters, BUFFER_INFO* info,
                             ULONG* error) final;
  STDMETHODIMP InitializeScanner(ULONG session, ULONG* error) final;
  STDMETHODIMP ResetScanner(ULONG session, ULONG* error) final;
  STDMETHODIMP SetScannerParameters(ULONG session, SCANNER_PARAMETERS* parameters, ULONG* error) final;
  STDMETHODIMP SetGammaTable(ULONG session, ULONG size, BYTE* red, BYTE* green, BYTE* blue,
                             ULONG* error) final;
  STDMETHODIMP StartScan(ULONG session, ULONG* error) final;
  STDMETHODIMP StopScan(ULONG session, ULONG* error) final;
  STDMETHODIMP ReadScan(ULONG session, BYTE* buffer, ULONG bytes, ULONG* error) final;
  STDMETHODIMP ReadScanEx(ULONG session, BYTE* buffer, ULONG bytes, ULONG* bytesRead, ULONG* error) final;

  // IADF, IADF2 and IADF3
  STDMETHODIMP GetADFCapabilities(ULONG session, ADF_CAPABILITIES* capabilities, ULONG* error) final;
  STDMETHODIMP ADFPaperFeed(ULONG session, ULONG* error) final;
  STDMETHODIMP ADFIsReady(ULONG session, BYTE* isReady, ULONG* error) final;
  STDMETHODIMP GetADF2Capabilities(ULONG session, ADF2_CAPABILITIES* capabilities, ULONG* error) final;
  STDMETHODIMP SetADFOptions(ULONG session, ULONG options, ULONG* error) final;
  STDMETHODIMP ADFEjectMedia(ULONG session, ULONG* error) final;
  STDMETHODIMP ADF2PaperFeed(ULONG session, ULONG* length, ULONG* error) final;
  STDMETHODIMP GetADF3Capabilities(ULONG session, ADF3_CAPABILITIES* capabilities, ULONG* error) final;
  STDMETHODIMP GetHWDuplexToggleState(ULONG session, BYTE* state, ULONG* error) final;
  STDMETHODIMP SetHWDuplexToggleState(ULONG session, BYTE state, ULONG* error) final;
  STDMETHODIMP ADFStartJob(ULONG session, ULONG* error) final;
  STDMETHODIMP ADFEndJob(ULONG session, ULONG* error) final;

  // IResCCD
  STDMETHODIMP GetResCCDCapabilities(ULONG session, USHORT scanMethod, RESCCD_CAPABILITIES* capabilities,
                                     ULONG* error) final;

  // ILampInstantWarmup
  STDMETHODIMP GetLampInstantWarmupState(ULONG session, BYTE* state, ULONG* error) final;
  STDMETHODIMP SetLampInstantWarmupState(ULONG session, BYTE state, ULONG* error) final;

  // IEventNotify
  STDMETHODIMP GetEventCapabilities(ULONG session, EVENT_CAPABILITIES* capabilities, ULONG* error) final;
  STDMETHODIMP SendAppEvent(ULONG session, CORVANE_EVENT event, ULONG* error) final;
  STDMETHODIMP SubscribeDriverEvents(ULONG session, IEventCallback* callback, CORVANE_EVENT events,
                                     ULONG* error) final;
  STDMETHODIMP UnsubscribeDriverEvents(ULONG session, CORVANE_EVENT events, ULONG* error) final;

  // IStiHandler
  STDMETHODIMP StiInitialize(LPWSTR deviceName, ULONG ioType, ULONG stiCapabilities, void* parametersKey,
                             ULONG* error) final;
  STDMETHODIMP GetNumStiEvents(ULONG* count) final;
  STDMETHODIMP GetStiEventInfo(ULONG index, STI_EVENT_INFO* info) final;
  STDMETHODIMP SetStiEventHandle(void* event) final;
  STDMETHODIMP GetStiEventGuid(GUID* guid) final;
  STDMETHODIMP EnableStiEventMonitoring() final;
  STDMETHODIMP DisableStiEventMonitoring(LONG deviceDisconnected) final;

  // ICompression
  STDMETHODIMP GetCompressionCapabilities(ULONG session, COMPRESSION_CAPABILITIES* capabilities,
                                          ULONG* error) final;
  STDMETHODIMP SetCompressionType(ULONG session, ULONG type, ULONG* error) final;
  STDMETHODIMP SetCompressionLongevity(ULONG session, ULONG longevity, ULONG* error) final;
  STDMETHODIMP SetCompressionOption(ULONG session, ULONG option, ULONG value, ULONG* error) final;

  // IHWProperty
  STDMETHODIMP GetHWPropString(ULONG session, LPWSTR tag, LPWSTR* text, ULONG* error) final;
  STDMETHODIMP GetHWPropValue(ULONG session, LPWSTR tag, ULONG* value, ULONG* error) final;

protected:
  virtual ~CCorvaneRestScanner() = default;

  // Before the first call. All three stay the caller's and live until Detach; the handler may be null.
  void Attach(CLog2& log, RkRestScan::IRestScan2& engine, CBaseStiHandler* handler) noexcept;

  // Closes what the host has left open, which frees the device. It does nothing if Attach was not called.
  void Detach() noexcept;

private:
  // The frame of a method. It answers E_POINTER when `error` or one of `required` is null.
  CToolkitCall Frame(ULONG session, ULONG* error, CToolkitCall::Pointers required = {},
                     const char* method = __builtin_FUNCTION()) const noexcept;
  // The frame of an operation that has neither a session nor an error code.
  CToolkitCall Frame(const char* method = __builtin_FUNCTION()) const noexcept;

  HRESULT OpenSession(CToolkitCall& call, const std::wstring& index, ULONG ioType, ULONG& handle);
  HRESULT BindEngine(CToolkitCall& call, CScannerSession& session);
  HRESULT InitEngine();
  void UnbindEngine(CScannerSession& session);
  bool CloseSession(CToolkitCall& call, CScannerSession& session);
  void Cancel();

  bool IsValidStiIndex(const wchar_t* name);
  bool FindMatchingIndex(const wchar_t* symbolicLink, std::wstring& index);
  HRESULT InitForDeviceIndex(const std::wstring& index);
  HRESULT InitForRestScan(HKEY deviceKey);
  HRESULT GatherDeviceParameters(HKEY deviceKey);

  HRESULT SendRestParams(RkDeviceModel::IScanJob& job, const SessionState& state, const ScanGeometry& area);
  HRESULT StartPage(CToolkitCall& call, RkDeviceModel::IScanJob& job, const ScanGeometry& area);
  HRESULT EndPage(bool waitForFlush);
  HRESULT BufferBackSide(CToolkitCall& call, RkDeviceModel::IScanJob& job, const ScanGeometry& area);
  HRESULT ReceiveBackSide(CToolkitCall& call, CBackSide& page);
  HRESULT ReadLines(CToolkitCall& call, std::span<BYTE> buffer, ULONG& bytesRead);
  HRESULT ReadDeviceLines(CToolkitCall& call, BYTE* buffer, uint32_t& lines);

  const ADF3_CAPABILITIES& ADFCaps(SessionState& state);
  HRESULT ComputeAdfCaps(CToolkitCall& call, SessionState& state);
  HRESULT GetFrontPanelSettings(std::wstring& shortcut);
  HRESULT GetFlowState(ULONG& value);

  template <class... Args>
  HRESULT ForwardToHandler(CToolkitCall&& frame, HRESULT (CBaseStiHandler::*operation)(Args...),
                           Args... args);

  CLog2* m_pLog = nullptr;
  RkRestScan::IRestScan2* m_pRestScan = nullptr;
  CBaseStiHandler* m_pStiHandler = nullptr;

  // Guards which device this object serves. It is taken before any lock of a session.
  RkUtils::CCriticalSection m_csDevice;
  std::atomic<std::shared_ptr<CScannerSession>> m_pSession;
  ULONG m_dwOwnOpens = 0;
  std::wstring m_wstrFriendlyName;
  std::wstring m_wstrCreateFileName;
  std::wstring m_wstrProductFolder;

  // These are used in the session's turn. An open page holds one use of the engine's scan job.
  bool m_bPageOpen = false;
  bool m_bAdfScan = false;
  bool m_bSinglePage = false;
  std::optional<CBackSide> m_BackSide;
  // Only a feeder page is cut at this length.
  uint32_t m_dwPageLines = 0;
  uint32_t m_dwLinesRead = 0;
  uint32_t m_dwDeviceBytesPerLine = 0;
  bool m_bFrontPanelDuplex = false;
  ULONG m_dwFrontPanelScanCaps = 0;
  ULONG m_dwFrontPanelUserTimeout = 0;

  std::atomic<bool> m_bCancelReceived = false;
};
