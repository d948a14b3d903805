#include "scanservice/documents/scansettingsdataadaptorhelper.h"

#include "devicemodel/documents/xmldocument.h"
#include "devicemodel/resources/resourcetypes.h"
#include "devicemodel/servicemodelerrors.h"
#include "foundation/logging/functiontrace.h"
#include "foundation/utils/refptr.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {
namespace {

template <class Enum>
std::wstring TextOf(const CSchemaEnumMapper& mapper, Enum value, Enum fallback) {
  std::wstring text;
  if (FAILED(mapper.MapEnumToSchema(value, text))) mapper.MapEnumToSchema(fallback, text);
  return text;
}

void WriteToneMap(const ScanSettingsInfo& settings, const RkScanXml::scan::CToneMapType& toneMap) {
  toneMap.Gamma.append().set(settings.ToneMapGamma);
  toneMap.Brightness.append().set(settings.ToneMapBrightness);
  toneMap.Contrast.append().set(settings.ToneMapContrast);
  toneMap.Highlite.append().set(settings.ToneMapHighlite);
  toneMap.Shadow.append().set(settings.ToneMapShadow);
  toneMap.Threshold.append().set(settings.ToneMapThreshold);
}

}  // namespace

HRESULT CScanSettingsDataAdaptorHelper::GetScanSettingsPayload(IXmlDocumentFactory* factory,
                                                               const ScanSettingsInfo& settings,
                                                               IXmlDocument** out) const {
  RK_TRACE(trace);
  const auto fail = [&](const wchar_t* step, HRESULT hr) {
    return trace.Fail(hr, L"CScanSettingsDataAdaptorHelper::GetScanSettingsPayload::%s failed %ld", step, hr);
  };
  *out = nullptr;
  if (!factory) return fail(L"InitializeFactory", E_INVALIDARG);

  try {
    RefPtr<IXmlDocument> payload;
    const HRESULT hr = factory->CreateEmptyDocument(ResourceType::kScanSettings, payload.put());
    if (FAILED(hr)) return fail(L"CreateEmptyDocument", hr);
    if (!payload) return fail(L"!pIXmlDocument", E_ACCESSDENIED);

    const auto document = IXmlDocument::GetDocument<RkScanXml::CRkScanXml>(payload.get());
    const auto& root = document.ScanSettings;
    WriteSettings(settings, root.exists() ? root.first() : root.append());
    *out = payload.detach();
    return S_OK;
  } catch (const CXmlNotAccessibleException&) {
    return trace.Return(E_SM_INFORMATIONNOTSUPPLIED);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

void CScanSettingsDataAdaptorHelper::WriteSettings(const ScanSettingsInfo& settings,
                                                   const RkScanXml::scan::CScanSettings& root) const {
  root.XResolution.append().set(settings.XResolution);
  root.YResolution.append().set(settings.YResolution);
  root.XStart.append().set(settings.XStart);
  root.YStart.append().set(settings.YStart);
  root.Width.append().set(settings.Width);
  root.Height.append().set(settings.Height);
  root.Format.append().set(TextOf(m_mapperFormat, settings.Format, ScanFormat::Raw));
  root.CompressionQFactor.append().set(settings.CompressionQFactor);
  root.ColorSpace.append().set(TextOf(m_mapperColorSpace, settings.ColorSpace, ColorSpace::Color));
  root.BitDepth.append().set(TextOf(m_mapperBitDepth, settings.BitDepth, BitDepth::Eight));
  root.InputSource.append().set(TextOf(m_mapperInputSource, settings.InputSourceType, InputSource::Platen));
  root.GrayRendering.append().set(TextOf(m_mapperGrayRendering, settings.GrayRendering, GrayRendering::NTSC));
  WriteToneMap(settings, root.ToneMap.append());
  root.SharpeningLevel.append().set(settings.SharpeningLevel);
  root.NoiseRemoval.append().set(settings.NoiseRemoval);
  root.ContentType.append().set(TextOf(m_mapperContentType, settings.ContentType, ContentType::Photo));

  // The schema has one AdfOptions element, after InputSource. Devices get one for each option, at the end.
  if (settings.InputSourceType != InputSource::Adf) return;
  if (settings.AdfDuplex) WriteAdfOption(AdfOption::Duplex, root);
  if (settings.AdfSelectSinglePage) WriteAdfOption(AdfOption::SelectSinglePage, root);
}

void CScanSettingsDataAdaptorHelper::WriteAdfOption(AdfOption option,
                                                    const RkScanXml::scan::CScanSettings& root) const {
  std::wstring text;
  if (SUCCEEDED(m_mapperAdfOption.MapEnumToSchema(option, text))) {
    root.AdfOptions.append().AdfOption.append().set(text);
  }
}

}  // namespace RkDeviceModel
