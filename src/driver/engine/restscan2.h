#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <span>

#include "devicemodel/servicemodel/iservicemodelfactory.h"
#include "driver/engine/irestscan2.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/os/sync.h"
#include "foundation/utils/os/thread.h"
#include "imagepipe/imagepipe.h"
#include "scanservice/iscanservice.h"

namespace RkRestScan {

// The scan engine: it holds the device-model objects of one device and runs its pages. Each COM object owns
// one, and shares it with its still-image handler. IRestScan2 says which threads may call what.
class CRestScan2 final : public IRestScan2 {
public:
  CRestScan2() = default;
  ~CRestScan2() override;

  HRESULT Init() override;
  void Deinit() override;
  HRESULT GetMaxXRes(uint32_t* resolution) override;
  HRESULT GetMaxYRes(uint32_t* resolution) override;
  HRESULT GetMinRes(uint32_t* resolution) override;
  HRESULT StartScan() override;
  HRESULT ReadScan(BYTE* buffer, uint32_t bytes, uint32_t* bytesRead) override;
  HRESULT StopScan(bool* cancelled, bool waitForFlush) override;
  HRESULT SetFriendlyName(const std::wstring& name) override;
  HRESULT GetCapabilities(RefPtr<RkDeviceModel::IScanCapabilities>& capabilities) override;
  HRESULT GetScanJob(RefPtr<RkDeviceModel::IScanJob>& job) override;
  void ReleaseScanJob() override;
  HRESULT GetExtents(RkDeviceModel::InputSource source, Extents& extents) override;
  HRESULT GetMaxOpticalResolution(RkDeviceModel::InputSource source, uint32_t* resolution) override;
  HRESULT GetResolutions(RkDeviceModel::InputSource source,
                         std::vector<RkDeviceModel::ResolutionEntry>& resolutions) override;
  HRESULT IsJPEGSupported(RkDeviceModel::ColorType colorType, bool* supported) override;
  HRESULT IsAdfSupported(bool* supported) override;
  HRESULT IsAdfReady(bool* ready) override;
  uint32_t GetPageNumber() override;
  HRESULT GetMaxAdfPages(uint32_t* pages) override;
  HRESULT IsDuplexSupported(bool* supported) override;
  HRESULT IsSinglePageSupported(bool* supported) override;
  void StartAdfJob() override;
  void EndAdfJob() override;
  void SetCancel(bool cancel) override;
  HRESULT OpenWalkupScanSession() override;
  HRESULT OpenWalkupScanSession(RkDeviceModel::IWalkupScan** walkup) override;
  void CloseWalkupScanSession() override;
  void Lock() override;
  void Unlock() override;
  bool IsImageComplete() const override { return m_pImagePipe && m_IP_DONEreached; }

private:
  using CFunctionTrace = RkLogging::CFunctionTrace;

  struct PageEnd {
    HRESULT result;
    bool cancelled;
  };

  // Gives a reference back and logs the count that remains.
  template <class T>
  static void Dispose(CFunctionTrace& trace, const wchar_t* name, RefPtr<T> object,
                      const char* function = __builtin_FUNCTION()) {
    if (object) trace.Detail(1, L"%S: %s->Dispose() RefCount=%d", function, name, object.detach()->Dispose());
  }

  HRESULT InitDeviceModel();
  HRESULT CreateScanService();
  void UninitDeviceModel();
  void UninitScanSession();
  RefPtr<RkDeviceModel::IScanService> BindScanSession();

  HRESULT LazyGetScanCapabilitiesInterface();
  template <class Query>
  HRESULT AskCapabilities(CFunctionTrace& trace, Query query, const char* function = __builtin_FUNCTION());

  HRESULT LazyGetScanJobFactory();
  HRESULT CreateScanJob();
  HRESULT IsScanJobPresent();
  void DropScanJobIfUnused();
  HRESULT StopJobPage(bool* cancelled, bool waitForFlush);
  void LogScanJobSettings();

  HRESULT SetUpImagePipeLine(RkDeviceModel::InputSource source);
  void DeleteImagePipeLine();
  void Delete_pInBuffer();
  HRESULT UseImagePipeLine(std::span<BYTE> buffer, uint32_t* bytesRead);
  HRESULT DecodeInto(std::span<BYTE> buffer, uint32_t& filled);
  HRESULT FetchCompressedData(uint32_t chunkBytes);
  HRESULT ConvertCompressedData(std::span<BYTE> buffer, uint32_t& filled);
  HRESULT CheckRowFormat();
  void LogDecodedImage();

  void NoteRead();
  void OpenIOSession();
  void CloseIOSession();
  void LazyIOSessionUnlock();

  // The binding. The scan session, the walk-up object and each Init count as one user each.
  RkUtils::CCriticalSection m_csBinding;
  std::wstring m_wstrFriendlyName;
  RefPtr<RkDeviceModel::IServiceModelFactory> m_pIServiceModelFactory;
  RefPtr<RkDeviceModel::IScanService> m_pIScanService;
  int m_lBindingUsers = 0;
  RefPtr<RkDeviceModel::IWalkupScan> m_pIWalkupScan;
  int m_lWalkupUsers = 0;
  bool m_bIOSessionOpen = false;

  // The scan session.
  bool m_bScanSessionBound = false;
  RefPtr<RkDeviceModel::IScanCapabilities> m_pIScanCapabilities;
  RefPtr<RkDeviceModel::IScanJobFactory> m_pIScanJobFactory;
  int m_lScanJobUsers = 0;
  bool m_bAdfJob = false;
  bool m_bFrontPanelCancel = false;

  // The job is replaced under this lock, which is never held while the device is spoken to. A cancel
  // therefore reaches the job at once, and never one that is being destroyed.
  RkUtils::CCriticalSection m_csCancel;
  RefPtr<RkDeviceModel::IScanJob> m_pIScanJob;
  std::atomic<bool> m_bPCCancel = false;

  // The page.
  RkDeviceModel::ScanFormat m_eFormat = RkDeviceModel::ScanFormat::Raw;
  std::unique_ptr<RkImagePipeline::CImagePipe> m_pImagePipe;
  std::vector<BYTE> m_pInBuffer;
  uint32_t m_ulInBufferOffset = 0;
  uint32_t m_ulInBufferBytes = 0;
  bool m_ReadDone = false;
  bool m_IP_DONEreached = false;
  bool m_bRowFormatChecked = false;
  HRESULT m_hrDecoding = S_OK;
  std::optional<PageEnd> m_PageEnd;

  std::atomic<int> m_lLockCount = 0;
  RkUtils::CEvent m_hStopEvent{RkUtils::EventReset::Auto};
  RkUtils::CEvent m_hActivityEvent{RkUtils::EventReset::Auto};
  RkUtils::CDeadlineTimer m_nextReadSignal{0};
  RkUtils::CThread m_hIOSessionThread;
};

}  // namespace RkRestScan
