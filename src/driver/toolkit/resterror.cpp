/*
 * Looks an engine result up in a constant table, row by row, logs the text of the row that fits
 * and returns its error code.
 */
#include "driver/toolkit/resterror.h"

#include "scanservice/scanerrors.h"

using namespace RkDeviceModel;

namespace {

struct Mapping {
  HRESULT result;
  ULONG error;
  const wchar_t* reason;
};

// The first matching row wins, so a second row for the same result would have no effect. Several
// results may share a code, as motor and calibration failures do.
constexpr Mapping kMappings[] = {
    {S_OK, CERR_NONE, L"S_OK passed into error mapping.. no error to report"},
    {E_SCAN_CANCELLED, CERR_CANCEL_PRESSED, L"Scan was cancelled - probably at front panel"},
    {E_SCAN_UNSPECIFIED_ERROR, CERR_UNKNOWN, L"Unspecified error"},
    {E_SCAN_BUSY, CERR_RESERVE_BUSY,
     L"Scanner Busy (only relevant in StartScan?), mapped to CERR_RESERVE_BUSY"},
    {E_SCAN_ADF_EMPTY, CERR_ADF_EMPTY, L"ADF empty, surprise page removal?"},
    {E_SCAN_ADF_COVER_OPEN, CERR_ADF_HATCH_OPEN, L"ADF cover open"},
    {E_SCAN_MOTOR_FAILURE, CERR_CALIBRATION_FAILED, L"Scanner calibration or motor failure"},
    {E_SCAN_CALIBRATION_FAILURE, CERR_CALIBRATION_FAILED, L"Scanner calibration or motor failure"},
    {E_SCAN_ADF_PICK_FAILURE, CERR_ADF_PICK_FAILED, L"ADF pick failed"},
    {E_SCAN_ADF_JAM, CERR_ADF_JAMMED, L"ADF paper jam"},
};

}  // namespace

ULONG MapRestError(CLog2& log, HRESULT result) {
  for (const Mapping& mapping : kMappings) {
    if (mapping.result != result) continue;
    log.Logf(L"%s", mapping.reason);
    return mapping.error;
  }
  // E_SCAN_INVALID_STATE, which ReadScanEx passes for a page that is not open, has no row and ends
  // here.
  log.Logf(L"Unexpected error 0x%08x received, mapping to CERR_UNKNOWN", result);
  return CERR_UNKNOWN;
}
