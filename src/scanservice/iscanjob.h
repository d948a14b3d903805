#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/utils/disposable.h"
#include "scanservice/scanerrors.h"
#include "scanservice/scantypes.h"

namespace RkDeviceModel {

struct ScanBufferInfo;

// Scans page by page: the settings, then StartScan, ReadScan and StopScan for each page. The device stays
// open while a job lives. Callers take turns; only SetCancel may be called from another thread meanwhile.
class IScanJob : public virtual IDisposable {
public:
  // The settings are not checked here: the device judges them when StartScan posts them.
  virtual void get_XResolution(uint32_t* value) = 0;
  virtual void set_XResolution(uint32_t value) = 0;
  virtual void get_YResolution(uint32_t* value) = 0;
  virtual void set_YResolution(uint32_t value) = 0;
  virtual void get_XStart(uint32_t* value) = 0;
  virtual void set_XStart(uint32_t value) = 0;
  virtual void get_Width(uint32_t* value) = 0;
  virtual void set_Width(uint32_t value) = 0;
  virtual void get_YStart(uint32_t* value) = 0;
  virtual void set_YStart(uint32_t value) = 0;
  virtual void get_Height(uint32_t* value) = 0;
  virtual void set_Height(uint32_t value) = 0;
  virtual void get_Format(ScanFormat* value) = 0;
  virtual void set_Format(ScanFormat value) = 0;
  virtual void get_CompressionQFactor(uint32_t* value) = 0;
  virtual void set_CompressionQFactor(uint32_t value) = 0;
  virtual void get_ColorSpace(ColorSpace* value) = 0;
  virtual void set_ColorSpace(ColorSpace value) = 0;
  virtual void get_BitDepth(BitDepth* value) = 0;
  virtual void set_BitDepth(BitDepth value) = 0;
  virtual void get_InputSourceType(InputSource* value) = 0;
  virtual void set_InputSourceType(InputSource value) = 0;
  virtual void get_GrayRendering(GrayRendering* value) = 0;
  virtual void set_GrayRendering(GrayRendering value) = 0;
  virtual void get_ToneMapGamma(uint32_t* value) = 0;
  virtual void set_ToneMapGamma(uint32_t value) = 0;
  virtual void get_ToneMapBrightness(uint32_t* value) = 0;
  virtual void set_ToneMapBrightness(uint32_t value) = 0;
  virtual void get_ToneMapContrast(uint32_t* value) = 0;
  virtual void set_ToneMapContrast(uint32_t value) = 0;
  virtual void get_ToneMapHighlite(uint32_t* value) = 0;
  virtual void set_ToneMapHighlite(uint32_t value) = 0;
  virtual void get_ToneMapShadow(uint32_t* value) = 0;
  virtual void set_ToneMapShadow(uint32_t value) = 0;
  virtual void get_ToneMapThreshold(uint32_t* value) = 0;
  virtual void set_ToneMapThreshold(uint32_t value) = 0;
  virtual void get_SharpeningLevel(uint32_t* value) = 0;
  virtual void set_SharpeningLevel(uint32_t value) = 0;
  virtual void get_NoiseRemoval(uint32_t* value) = 0;
  virtual void set_NoiseRemoval(uint32_t value) = 0;
  virtual void get_ContentType(ContentType* value) = 0;
  virtual void set_ContentType(ContentType value) = 0;
  virtual void get_AdfOptions(bool* duplex, bool* selectSinglePage) = 0;
  virtual void set_AdfOptions(bool duplex, bool selectSinglePage) = 0;

  // Always E_NOTIMPL. The four getters after it describe the page that was announced last.
  virtual HRESULT GetBufferInfo(ScanBufferInfo* info) = 0;
  virtual HRESULT get_ImageWidth(uint32_t* pixels) = 0;
  virtual HRESULT get_ImageHeight(uint32_t* lines) = 0;
  virtual HRESULT get_BytesPerLine(uint32_t* bytes) = 0;
  virtual HRESULT get_CanCookData(bool* cooked) = 0;

  // Returns once the device has announced a page. A failure leaves no job behind on the device.
  virtual HRESULT StartScan() = 0;

  // Ends the page. If data is still to come, waitForFlush drains it and so keeps a feeder job going;
  // otherwise the device's job is cancelled.
  virtual HRESULT StopScan(bool* cancelled, bool waitForFlush) = 0;

  // S_OK when the buffer was filled, S_FALSE when the page ended first.
  virtual HRESULT ReadScan(BYTE* buffer, uint32_t bytesRequested, uint32_t* bytesRead) = 0;

  // Ends the page and the device's job, whatever is left in the feeder.
  virtual void AbortScan() = 0;

  // Ends the job's waits with E_SCAN_CANCELLED_HOST until it is cleared again.
  virtual void SetCancel(bool cancel) = 0;

  // Fails with the feeder's trouble when it is not ready.
  virtual HRESULT IsAdfReady(bool* ready) = 0;
  virtual bool IsADFScanJobInProgress() = 0;

  // The device's number of the current page, or 0 outside a device job. Devices number pages in their own
  // ways, so it does not tell a front from a back.
  virtual uint32_t GetPageNumber() = 0;
  // Whether the current page is the back of a duplex sheet, which the sides that the job has delivered tell.
  virtual bool IsBackSide() = 0;
};

}  // namespace RkDeviceModel
