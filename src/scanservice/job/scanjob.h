#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "devicemodel/helpers/ixmldocumentsender.h"
#include "devicemodel/servicemodel/iservicejobimpl.h"
#include "foundation/utils/deadlinetimer.h"
#include "iostack/bufferedhttptransaction.h"
#include "iostack/httpnavigateparams.h"
#include "scanservice/documents/scandataadaptor.h"
#include "scanservice/job/scanjobsettings.h"

namespace RkDeviceModel {

// Runs jobs on the device and streams their pages. A platen page is a device job of its own; the pages of a
// feeder share one. The job factory makes it and counted references own it. It takes no lock: callers take
// turns, except that any thread may call SetCancel.
class CScanJob : public IServiceJobImpl, public IDisposableImpl, public CScanJobSettings {
public:
  CScanJob();
  // Leaves a device job running; AbortScan ends one.
  ~CScanJob() override;

  HRESULT Initialize(IXmlDocumentFactory* documentFactory, IXmlDocumentCache* documentCache,
                     RkIOStack::IHTTPClient* httpClient) override;
  HRESULT Start(RkUtils::IProgressSink* progress) override;
  HRESULT Terminate() override;

  HRESULT GetBufferInfo(ScanBufferInfo* info) override;
  HRESULT get_ImageWidth(uint32_t* pixels) override;
  HRESULT get_ImageHeight(uint32_t* lines) override;
  HRESULT get_BytesPerLine(uint32_t* bytes) override;
  HRESULT get_CanCookData(bool* cooked) override;
  HRESULT StartScan() override;
  HRESULT StopScan(bool* cancelled, bool waitForFlush) override;
  HRESULT ReadScan(BYTE* buffer, uint32_t bytesRequested, uint32_t* bytesRead) override;
  void AbortScan() override;
  void SetCancel(bool cancel) override;
  HRESULT IsAdfReady(bool* ready) override;
  bool IsADFScanJobInProgress() override;
  uint32_t GetPageNumber() override;
  bool IsBackSide() override;

private:
  enum class StopMode { CancelUnreadData, FlushUnreadData, Abort };

  static constexpr DWORD kPollIntervalMs = 500;
  static constexpr DWORD kScannerWaitMs = 30000;
  static constexpr DWORD kPreScanWaitMs = 4000;
  static constexpr DWORD kPostScanWaitMs = 10000;
  static constexpr DWORD kRepostWindowMs = 5000;
  static constexpr ULONG kPostReadTimeoutMs = 30000;

  // The device job and the connection.
  void CancelFWJob() noexcept;
  void ResetJob() noexcept;
  RkIOStack::IDeviceConnection* Connection() const;
  ULONG ExchangeReadTimeout(ULONG timeout);
  bool MayKeepWaiting(const RkUtils::CDeadlineTimer& deadline) const;

  // What the scanner and its feeder say about themselves.
  HRESULT CheckScannerState();
  ScannerState ReadScannerState();
  HRESULT CheckFeeder();
  HRESULT GetAdfState(AdfState& state);
  static HRESULT GetErrorFromAdfState(AdfState state);
  HRESULT CheckForFault();
  HRESULT CheckPageCancelForErrors();
  HRESULT ExplainStalledJob();
  HRESULT RuleOutEmptyFeeder(HRESULT cause) const;

  // The start of a page.
  HRESULT StartFirstPage();
  HRESULT StartNextPage();
  HRESULT CreateFWJob();
  HRESULT PostScanSettings(IXmlDocumentSender& sender, IXmlDocument* settings, std::wstring& location);
  HRESULT GetPreScanPageInfo();
  HRESULT ExplainMissingPage(HRESULT result);
  bool WasCutOffWithPaperLeft();
  void AcceptPage(const PreScanPageInfo& page);

  // The page's data.
  HRESULT StartScanTransaction();
  HRESULT WaitUntilReadyToUpload(uint32_t& rounds);
  HRESULT CopyPageData(BYTE* buffer, uint32_t bytesRequested, uint32_t& bytesRead);
  bool WasPageRead() const { return m_lTotalBytesRead > 0 || m_hrLastRead != S_OK; }
  HRESULT CheckEndOfPage();
  HRESULT ReadPostScanPage(FWJobState& jobState, PostScanPageInfo& page);
  HRESULT CheckAllDataArrived(const PostScanPageInfo& page) const;

  // The end of a page.
  HRESULT StopScan(StopMode mode, bool& cancelled) noexcept;
  void EndTransfer(StopMode mode);
  bool HasTransferEnded();
  HRESULT WaitForPostScanPage(FWJobState& jobState, PostScanPageInfo& page);
  HRESULT EvaluatePageEnd(FWJobState& jobState, bool& cancelled);
  bool MayHaveNextPage();
  bool IsOnBackSide() const { return ScansBothSides() && m_ulSide != 0 && m_ulSide % 2 == 0; }
  bool OwesBackSide() const { return ScansBothSides() && m_ulSide % 2 == 1; }

  RefPtr<IXmlDocumentFactory> m_pIXmlDocumentFactory;
  RefPtr<IXmlDocumentCache> m_pIXmlDocumentCache;
  RefPtr<RkIOStack::IHTTPClient> m_pIHTTPClient;
  RefPtr<CScanDataAdaptor> m_pScanDataAdaptor;
  bool m_bSessionOpen = false;

  std::wstring m_wsJobUrl;  // Empty while there is no device job.
  uint32_t m_ulPageNumber = 0;
  // The current page's place among the sides of the device job, from 1, and the sides whose data has been
  // asked for; both 0 outside a device job. A page that is announced again keeps its place.
  uint32_t m_ulSide = 0;
  uint32_t m_ulSidesDelivered = 0;
  PageState m_ePageState = PageState::None;
  std::wstring m_wstrBinaryUrl;
  uint32_t m_ulImageWidth = 0;
  uint32_t m_ulImageHeight = 0;
  uint32_t m_ulBytesPerLine = 0;
  bool m_bCooked = false;

  const ULONG m_ulReadTimeout = 60000;  // The device may pause for long between the parts of a page.
  RkIOStack::CHTTPNavigateParams m_navigateParams;
  std::unique_ptr<RkIOStack::CBufferedHTTPTransaction> m_bufferedHttpTransaction;
  bool m_bufferedHttpTransactionStarted = false;
  HRESULT m_hrLastRead = S_OK;
  uint64_t m_lTotalBytesRead = 0;

  std::atomic<bool> m_bPCCancel = false;
};

}  // namespace RkDeviceModel
