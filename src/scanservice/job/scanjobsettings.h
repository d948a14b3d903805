/*
 * Keeps a scan job's settings in one ScanSettingsInfo, behind getter and setter pairs that a macro
 * generates. Setters store what they are given without checking it, and nothing is sent from here:
 * CScanJob builds its payload from the struct when it creates a device job. A setting changed
 * between two pages of a feeder job is therefore not posted for that job.
 */
#pragma once

#include <cstdint>

#include "foundation/logging/functiontrace.h"
#include "scanservice/iscanjob.h"

namespace RkDeviceModel {

// Name must be a field of ScanSettingsInfo, and conversion must suit Type, because both are pasted
// into the code: XStart with "%ld" logs "XStart = 100" when it is set to 100.
#define RK_SCAN_SETTING(Type, Name, conversion)    \
  void get_##Name(Type* value) final {             \
    RK_TRACE_IN(trace, VESK_Scan);                 \
    *value = m_settings.Name;                      \
  }                                                \
  void set_##Name(Type value) final {              \
    RK_TRACE_IN(trace, VESK_Scan);                 \
    trace.Info(L"" #Name " = " conversion, value); \
    m_settings.Name = value;                       \
  }

// The part of a scan job that only stores its settings.
class CScanJobSettings : public IScanJob {
public:
  RK_SCAN_SETTING(uint32_t, XResolution, "%ld")
  RK_SCAN_SETTING(uint32_t, YResolution, "%ld")
  RK_SCAN_SETTING(uint32_t, XStart, "%ld")
  RK_SCAN_SETTING(uint32_t, Width, "%ld")
  RK_SCAN_SETTING(uint32_t, YStart, "%ld")
  RK_SCAN_SETTING(uint32_t, Height, "%ld")
  RK_SCAN_SETTING(ScanFormat, Format, "%d")
  RK_SCAN_SETTING(uint32_t, CompressionQFactor, "%ld")
  RK_SCAN_SETTING(ColorSpace, ColorSpace, "%d")
  RK_SCAN_SETTING(BitDepth, BitDepth, "%d")
  RK_SCAN_SETTING(InputSource, InputSourceType, "%d")
  RK_SCAN_SETTING(GrayRendering, GrayRendering, "%d")
  RK_SCAN_SETTING(uint32_t, ToneMapGamma, "%ld")
  RK_SCAN_SETTING(uint32_t, ToneMapBrightness, "%ld")
  RK_SCAN_SETTING(uint32_t, ToneMapContrast, "%ld")
  RK_SCAN_SETTING(uint32_t, ToneMapHighlite, "%ld")
  RK_SCAN_SETTING(uint32_t, ToneMapShadow, "%ld")
  RK_SCAN_SETTING(uint32_t, ToneMapThreshold, "%ld")
  RK_SCAN_SETTING(uint32_t, SharpeningLevel, "%ld")
  RK_SCAN_SETTING(uint32_t, NoiseRemoval, "%ld")
  RK_SCAN_SETTING(ContentType, ContentType, "%d")

  void get_AdfOptions(bool* duplex, bool* selectSinglePage) final {
    RK_TRACE_IN(trace, VESK_Scan);
    *duplex = m_settings.AdfDuplex;
    *selectSinglePage = m_settings.AdfSelectSinglePage;
  }

  void set_AdfOptions(bool duplex, bool selectSinglePage) final {
    RK_TRACE_IN(trace, VESK_Scan);
    m_settings.AdfDuplex = duplex;
    m_settings.AdfSelectSinglePage = selectSinglePage;
  }

protected:
  bool UsesFeeder() const { return m_settings.InputSourceType == InputSource::Adf; }
  // The duplex flag may stay set while the source is not the feeder, so it counts only together
  // with it.
  bool ScansBothSides() const { return UsesFeeder() && m_settings.AdfDuplex; }

  ScanSettingsInfo m_settings;
};

#undef RK_SCAN_SETTING

}  // namespace RkDeviceModel
