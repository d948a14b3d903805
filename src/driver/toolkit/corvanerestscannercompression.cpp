// Whether the image may travel as JPEG.

#include <bit>

#include "driver/toolkit/corvanerestscanner.h"

using RkDeviceModel::ColorType;

namespace {

// Offers JPEG where the device can do it and holds the host's choices to that offer. The table
// ties each colour type to the field that says which compressions it cannot use.
// GetCompressionCapabilities starts from uncompressed transfer, has OfferJpeg extend it, and
// stores the result in the session's m_CompressionCaps. The setters check against that stored
// record, so the host has to query the capabilities before it chooses.
constexpr std::pair<ColorType, ULONG COMPRESSION_CAPABILITIES::*> kExclusions[] = {
    {ColorType::Color8, &COMPRESSION_CAPABILITIES::dwExcludeColorCompressionTypes},
    {ColorType::Gray8, &COMPRESSION_CAPABILITIES::dwExcludeGreyscaleCompressionTypes},
    {ColorType::K1, &COMPRESSION_CAPABILITIES::dwExcludeBWCompressionTypes},
};

// Leaves the record as it is unless the device has JPEG for some colour type.
HRESULT OfferJpeg(RkRestScan::IRestScan2& engine, COMPRESSION_CAPABILITIES& record) {
  // Works on a copy, so neither a failed query halfway nor a device without JPEG leaves the record
  // half changed.
  COMPRESSION_CAPABILITIES withJpeg = record;
  withJpeg.dwTypesOfCompression |= C_COMPRESS_JPEG;
  withJpeg.dwCompressionLongevity |= C_COMPRESS_WIRE_ONLY;
  withJpeg.dwCompressionOptions |= C_COMPRESS_OPT_JPEG_LEVEL;

  bool anySupported = false;
  for (const auto& [colorType, excluded] : kExclusions) {
    bool supported = false;
    if (const HRESULT hr = engine.IsJPEGSupported(colorType, &supported); FAILED(hr)) return hr;
    // JPEG is offered once for all types and then taken back per type. If colour and grey support
    // it and K1 does not, only dwExcludeBWCompressionTypes gets the JPEG bit.
    if (!supported) withJpeg.*excluded |= C_COMPRESS_JPEG;
    anySupported |= supported;
  }
  if (anySupported) record = withJpeg;
  return S_OK;
}

// The offer is a mask but a choice must be one bit of it. With 1 and 4 offered (mask 5), 4 passes,
// 5 fails for having two bits, 2 fails for not being offered, and 0 fails for having none.
bool IsOneOf(ULONG choice, ULONG offered) {
  return std::has_single_bit(choice) && (choice & offered);
}

}  // namespace

STDMETHODIMP CCorvaneRestScanner::GetCompressionCapabilities(ULONG session,
                                                             COMPRESSION_CAPABILITIES* capabilities,
                                                             ULONG* error) {
  return Frame(session, error, {capabilities}).WithLock([&](CToolkitCall& call) {
    *capabilities = {};
    capabilities->dwTypesOfCompression = C_COMPRESS_NONE;
    capabilities->dwDefaultCompressionType = C_COMPRESS_NONE;
    // On failure the session keeps its earlier m_CompressionCaps, and the setters go on checking
    // against that.
    if (const HRESULT hr = OfferJpeg(*m_pRestScan, *capabilities); FAILED(hr)) {
      return call.Fail(CERR_INVALID_PARAMETER, hr);
    }
    call.State().m_CompressionCaps = *capabilities;
    m_pLog->DumpCompressionCapabilities(capabilities);
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::SetCompressionType(ULONG session, ULONG type, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    SessionState& state = call.State();
    if (!IsOneOf(type, state.m_CompressionCaps.dwTypesOfCompression)) {
      return call.Fail(CERR_INVALID_PARAMETER);
    }
    state.m_dwCompressionType = type;
    call.Log(L"CompressionType = %d (1 = None, 4 = JPEG)", type);
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::SetCompressionLongevity(ULONG session, ULONG longevity, ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    SessionState& state = call.State();
    // A longevity bit is offered only together with JPEG, so for a device without JPEG the stored
    // mask is 0 and any value is refused.
    if (!IsOneOf(longevity, state.m_CompressionCaps.dwCompressionLongevity)) {
      return call.Fail(CERR_INVALID_PARAMETER);
    }
    state.m_dwCompressionLongevity = longevity;
    call.Log(L"CompressionLongevity = %d (1 = WireOnly, 2 = PassThru)", longevity);
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::SetCompressionOption(ULONG session, ULONG option, ULONG value,
                                                       ULONG* error) {
  return Frame(session, error).WithLock([&](CToolkitCall& call) {
    const COMPRESSION_CAPABILITIES& offered = call.State().m_CompressionCaps;
    if (option != C_COMPRESS_OPT_JPEG_LEVEL || !IsOneOf(option, offered.dwCompressionOptions) ||
        value < offered.dwJPEGLevelMinimum || value > offered.dwJPEGLevelMaximum) {
      return call.Fail(CERR_INVALID_PARAMETER);
    }
    call.State().m_dwJpegLevel = value;
    call.Log(L"CompressionOption = JPEGLevel (Value = %d)", value);
    return S_OK;
  });
}
