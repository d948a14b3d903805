#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/utils/refptr.h"
#include "scanservice/iscancapabilities.h"
#include "scanservice/iscanjob.h"
#include "scanservice/iwalkupscan.h"

namespace RkRestScan {

// The device measures the page in these units.
inline constexpr uint32_t kUnitsPerInch = 300;

// The limits of an input source, in inches.
struct Extents {
  double maxWidth = 0;
  double maxHeight = 0;
  double minWidth = 0;
  double minHeight = 0;
};

// The one way from the toolkit to the device model. Any thread may call SetCancel, SetFriendlyName, Lock,
// Unlock and the walk-up operations; the callers of all others take turns.
class IRestScan2 {
public:
  // Binds the engine to the device with the friendly name. One Deinit undoes each Init that succeeded.
  virtual HRESULT Init() = 0;
  virtual void Deinit() = 0;

  // For the input source that was asked about last.
  virtual HRESULT GetMaxXRes(uint32_t* resolution) = 0;
  virtual HRESULT GetMaxYRes(uint32_t* resolution) = 0;
  virtual HRESULT GetMinRes(uint32_t* resolution) = 0;

  // S_FALSE when the scan was cancelled.
  virtual HRESULT StartScan() = 0;
  // S_FALSE when the page ends before the buffer is full.
  virtual HRESULT ReadScan(BYTE* buffer, uint32_t bytes, uint32_t* bytesRead) = 0;
  // With waitForFlush the rest of the page is drained; without, an unfinished page cancels the device's job.
  virtual HRESULT StopScan(bool* cancelled, bool waitForFlush) = 0;

  // Fails while the engine is bound to a device of another name.
  virtual HRESULT SetFriendlyName(const std::wstring& name) = 0;
  virtual HRESULT GetCapabilities(RefPtr<RkDeviceModel::IScanCapabilities>& capabilities) = 0;

  // The job lives on until each success has been matched by a ReleaseScanJob and no feeder job runs.
  virtual HRESULT GetScanJob(RefPtr<RkDeviceModel::IScanJob>& job) = 0;
  virtual void ReleaseScanJob() = 0;

  virtual HRESULT GetExtents(RkDeviceModel::InputSource source, Extents& extents) = 0;
  virtual HRESULT GetMaxOpticalResolution(RkDeviceModel::InputSource source, uint32_t* resolution) = 0;
  virtual HRESULT GetResolutions(RkDeviceModel::InputSource source,
                                 std::vector<RkDeviceModel::ResolutionEntry>& resolutions) = 0;
  virtual HRESULT IsJPEGSupported(RkDeviceModel::ColorType colorType, bool* supported) = 0;
  virtual HRESULT IsAdfSupported(bool* supported) = 0;
  virtual HRESULT IsAdfReady(bool* ready) = 0;
  virtual uint32_t GetPageNumber() = 0;
  virtual HRESULT GetMaxAdfPages(uint32_t* pages) = 0;
  virtual HRESULT IsDuplexSupported(bool* supported) = 0;
  virtual HRESULT IsSinglePageSupported(bool* supported) = 0;

  // These bracket the pages of one stack of paper.
  virtual void StartAdfJob() = 0;
  virtual void EndAdfJob() = 0;

  // Ends the scan or feeder job that is running, and no later one. It never waits for the device.
  virtual void SetCancel(bool cancel) = 0;

  // Binds the engine if nothing else has. One CloseWalkupScanSession undoes each call that succeeded, and
  // the object may be used until then.
  virtual HRESULT OpenWalkupScanSession() = 0;
  virtual HRESULT OpenWalkupScanSession(RkDeviceModel::IWalkupScan** walkup) = 0;
  virtual void CloseWalkupScanSession() = 0;

  // The first Lock opens the device and keeps it open until the host has been idle for a while.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;

  virtual ~IRestScan2() = default;

  // True once the last row of a JPEG page has been read. ReadScan makes up white lines from then on.
  virtual bool IsImageComplete() const = 0;
};

}  // namespace RkRestScan
