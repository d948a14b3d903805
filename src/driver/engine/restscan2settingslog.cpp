// The settings that a page is about to be scanned with, for the log.

#include "driver/engine/restscan2.h"

// Writes the scan job's settings to the log, framed by two rules. StartScan calls it once it has a
// job and before the page starts; m_pIScanJob is used here without a test, so that order must
// hold.
RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using namespace RkDeviceModel;

void CRestScan2::LogScanJobSettings() {
  RK_TRACE(trace);
  // The getters below are calls on the job, made only for the log, so they are skipped when this
  // level is off.
  if (!trace.IsEnabled(RkLogging::LogFlag::Detail(1))) return;

  const auto rule = [&] { trace.Detail(1, L"RESTSCANJOB : ----------------------------------------------"); };
  // T is deduced from the getter, so numbers and enums share one helper. The value starts at zero,
  // which is what appears if a getter writes nothing.
  const auto setting = [&]<class T>(const wchar_t* label, void (IScanJob::*get)(T*),
                                    const wchar_t* legend = L"") {
    T value{};
    (*m_pIScanJob.*get)(&value);
    trace.Detail(1, L"RESTSCANJOB : m_pIScanJob->%-21s\t= %d%s", label, value, legend);
  };
  const auto flag = [&](const wchar_t* label, bool value) {
    trace.Detail(1, L"RESTSCANJOB : m_pIScanJob->%-21s\t= %s", label, value ? L"TRUE" : L"FALSE");
  };

  rule();
  setting(L"lXRes", &IScanJob::get_XResolution);
  setting(L"lYRes", &IScanJob::get_YResolution);
  setting(L"XStart", &IScanJob::get_XStart);
  setting(L"lWidth", &IScanJob::get_Width);
  setting(L"YStart", &IScanJob::get_YStart);
  setting(L"lHeight", &IScanJob::get_Height);
  // Enums are logged as numbers, with the legend as the key: a JPEG job ends in "= 2
  // (raw=1,jpeg=2)".
  setting(L"eFormat", &IScanJob::get_Format, L" (raw=1,jpeg=2)");
  setting(L"lCompression", &IScanJob::get_CompressionQFactor);
  setting(L"ColorSpace", &IScanJob::get_ColorSpace, L" (1=K,2=Gray,3=Color)");
  setting(L"BitDepth", &IScanJob::get_BitDepth, L" (1=1b,2=8b,3=16b)");
  setting(L"InputSource", &IScanJob::get_InputSourceType, L" (1=platen,2=adf)");
  setting(L"GrayRendering", &IScanJob::get_GrayRendering, L" (1=NTSC,2=Ccd,3=CcdEmu)");
  setting(L"TMGamma", &IScanJob::get_ToneMapGamma);
  setting(L"TMBrightness", &IScanJob::get_ToneMapBrightness);
  setting(L"TMContrast", &IScanJob::get_ToneMapContrast);
  setting(L"TMHighlite", &IScanJob::get_ToneMapHighlite);
  setting(L"TMShadow", &IScanJob::get_ToneMapShadow);
  setting(L"TMThreshold", &IScanJob::get_ToneMapThreshold);
  setting(L"Sharpening", &IScanJob::get_SharpeningLevel);
  setting(L"NoiseRemoval", &IScanJob::get_NoiseRemoval);
  setting(L"ContentType", &IScanJob::get_ContentType, L" (1=photo,2=doc)");

  bool duplex = false;
  bool singlePage = false;
  // One getter fills both options, so it does not fit the helper for single values.
  m_pIScanJob->get_AdfOptions(&duplex, &singlePage);
  flag(L"Duplex", duplex);
  flag(L"SelectSinglePage", singlePage);
  rule();
}

}  // namespace RkRestScan
