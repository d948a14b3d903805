// What the platen can do, and the resolutions of either source.

#include "driver/toolkit/capabilityrecords.h"
#include "driver/toolkit/corvanerestscanner.h"

using namespace RkDeviceModel;
using CapabilityRecords::ToWord;

namespace {

// Fills the host's records of what the platen can do and which resolutions each scan method
// offers. GetScannerCapabilities gathers extents, resolutions and imaging from the engine and
// keeps a copy in the session's m_ScannerCaps. GetResCCDCapabilities prefers the device's own list
// and otherwise builds a fixed one, bounded by the maximum in m_ScannerCaps and, for the feeder,
// by m_AdfCaps. That fallback therefore depends on what earlier capability queries stored in the
// session.
constexpr ULONG kPlatenMinimumExtent = 10;
// Must stay in ascending order: ListLegacyResolutions stops at the first value that reaches a
// limit.
constexpr USHORT kLegacyResolutions[] = {75, 100, 200, 300, 600, 1200, 2400, 4800};
constexpr USHORT kTransparencyResolution = 300;

// False when the list is full.
bool AddResolution(RESCCD_CAPABILITIES& list, uint32_t x, uint32_t y, uint32_t sensors = 1) {
  if (list.wDiscreteResCount == std::size(list.wDiscreteRes)) return false;
  // The old count is the index of the free slot, so the count equals the number of filled entries
  // after each call.
  list.wDiscreteRes[list.wDiscreteResCount++] = {ToWord(x), ToWord(y), static_cast<BYTE>(sensors)};
  return true;
}

// Keeps the device's order. When the list is full the remaining entries are dropped with a log
// line, and the call still counts as a success.
void ListDeviceResolutions(CToolkitCall& call, InputSource source,
                           const std::vector<ResolutionEntry>& entries, RESCCD_CAPABILITIES& list) {
  call.Log(L"GetResolutions supported, pulling res list from device.");
  for (const ResolutionEntry& entry : entries) {
    if (!AddResolution(list, entry.XResolution, entry.YResolution, entry.NumCcd)) {
      call.Log(L"Resolution list cannot exceed 30!");
      return;
    }
    call.Log(L"GetResolutions (%s): X,Y,CCD (%d, %d, %d)",
             source == InputSource::Platen ? L"Flatbed" : L"ADF", entry.XResolution, entry.YResolution,
             entry.NumCcd);
  }
}

// For a device that lists none. False for a scan method that does not exist.
bool ListLegacyResolutions(const SessionState& state, USHORT scanMethod, RESCCD_CAPABILITIES& list) {
  // Film gets a single 300 by 300 entry, whatever maximum the session holds.
  if (scanMethod == C_METHOD_FLQ_POSITIVE || scanMethod == C_METHOD_FLQ_NEGATIVE) {
    return AddResolution(list, kTransparencyResolution, kTransparencyResolution);
  }
  if (scanMethod != C_METHOD_FLATBED && scanMethod != C_METHOD_ADF) return false;

  const USHORT maximum = state.m_ScannerCaps.wMaximumXResolution;
  for (const USHORT resolution : kLegacyResolutions) {
    // Tested before adding, so the feeder is not listed above its optical resolution: with 350 the
    // list ends at 300.
    if (scanMethod == C_METHOD_ADF && resolution > state.m_AdfCaps.wOpticalResolution) break;
    AddResolution(list, std::min(resolution, maximum), std::min(resolution, maximum));
    // Tested after adding, so the maximum itself closes the list. With a maximum of 1000, the 1200
    // step is stored as 1000 and the loop ends; without this stop the later steps would repeat
    // 1000.
    if (resolution >= maximum) break;
  }
  return true;
}

InputSource SourceOf(USHORT scanMethod) {
  if (scanMethod == C_METHOD_FLATBED) return InputSource::Platen;
  return scanMethod == C_METHOD_ADF ? InputSource::Adf : InputSource::None;
}

// The platen is the selected source.
HRESULT DescribePlatenResolutions(RkRestScan::IRestScan2& engine, SCANNER_CAPABILITIES& record) {
  // The results of the first three getters are not checked, so a value that is not delivered stays
  // 0. The caller learns of a failure only from the optical query.
  uint32_t maxX = 0;
  uint32_t maxY = 0;
  uint32_t minimum = 0;
  uint32_t optical = 0;
  engine.GetMaxXRes(&maxX);
  engine.GetMaxYRes(&maxY);
  engine.GetMinRes(&minimum);
  const HRESULT hr = engine.GetMaxOpticalResolution(InputSource::Platen, &optical);

  // Optical resolution is held to the X maximum: 1200 and 4800 give 1200.
  record.wOpticalResolution = ToWord(std::min(maxX, optical));
  record.wMaximumXResolution = ToWord(maxX);
  // Y is held to the X maximum too, so 600 by 1200 is recorded as 600 by 600.
  record.wMaximumYResolution = ToWord(std::min(maxX, maxY));
  record.wMinimumResolution = ToWord(minimum);
  return hr;
}

}  // namespace

STDMETHODIMP CCorvaneRestScanner::GetScannerCapabilities(ULONG session, SCANNER_CAPABILITIES* capabilities,
                                                         ULONG* error) {
  return Frame(session, error, {capabilities}).WithLock([&](CToolkitCall& call) {
    SCANNER_CAPABILITIES& record = *capabilities = {};
    RkRestScan::Extents extents;
    const HRESULT extentsResult = m_pRestScan->GetExtents(InputSource::Platen, extents);
    call.Log(L"%s Platen Extents: max height = %d", call.Name(), static_cast<int>(extents.maxHeight));

    RefPtr<IScanCapabilities> device;
    // The one failure that stops early; the session then keeps the m_ScannerCaps it had.
    if (FAILED(m_pRestScan->GetCapabilities(device))) return call.Fail(CERR_UNKNOWN);
    const HRESULT resolutionsResult = DescribePlatenResolutions(*m_pRestScan, record);
    const HRESULT imagingResult = CapabilityRecords::DescribeImaging(*device, record);
    record.dwMaximumWidth = InchesToUnits(extents.maxWidth);
    record.dwMaximumHeight = InchesToUnits(extents.maxHeight);
    record.dwMinimumWidth = kPlatenMinimumExtent;
    record.dwMinimumHeight = kPlatenMinimumExtent;
    record.wRawPixelOrder = C_ORDER_RGB;
    record.wPixelPacking = C_PACKING_PACKED;
    record.dwScanOptionsSupported =
        C_PIXELCOORDINATES | C_BW_THRESHOLD | C_TONEMAP_PARAMETERS | C_CONTENT_TYPE;

    m_pLog->DumpScannerCapabilities(&record);
    call.State().m_ScannerCaps = record;
    call.Log(L"%s Finished", call.Name());
    // Looked at only now, so a partly filled record is still logged and stored. The first failure
    // in this order, resolutions, extents, imaging, is the one reported.
    for (const HRESULT hr : {resolutionsResult, extentsResult, imagingResult}) {
      if (FAILED(hr)) return call.Fail(CERR_UNKNOWN, hr);
    }
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::GetResCCDCapabilities(ULONG session, USHORT scanMethod,
                                                        RESCCD_CAPABILITIES* capabilities, ULONG* error) {
  return Frame(session, error, {capabilities}).WithLock([&](CToolkitCall& call) {
    *capabilities = {};
    std::vector<ResolutionEntry> entries;
    const HRESULT hr = m_pRestScan->GetResolutions(SourceOf(scanMethod), entries);
    if (SUCCEEDED(hr)) {
      ListDeviceResolutions(call, SourceOf(scanMethod), entries, *capabilities);
    } else {
      // The host gets the failure with the list, and can tell from it that the list is not the device's.
      call.Log(L"GetResolutions not supported, hard-coding the res lists (legacy approach)");
      // Refused before the dump below, with the list still empty.
      if (!ListLegacyResolutions(call.State(), scanMethod, *capabilities)) {
        return call.Refuse(CERR_INVALID_PARAMETER, L"%s bad scan method", call.Name());
      }
    }
    m_pLog->DumpResCcdCapabilities(capabilities, scanMethod);
    return hr;
  });
}
