#include "foundation/logging/functiontrace.h"
#include "scanservice/job/scanjob.h"

RK_LOG_MODULE(VESK_Scan);

namespace RkDeviceModel {

HRESULT CScanJob::IsAdfReady(bool* ready) {
  RK_TRACE(trace);
  if (!ready) return trace.Return(E_POINTER);

  // A feeder that is working on this job's pages would call itself busy, or empty after the last sheet.
  *ready = IsADFScanJobInProgress();
  if (*ready) return S_OK;

  try {
    AdfState state;
    GetAdfState(state);
    const HRESULT hr = GetErrorFromAdfState(state);
    *ready = hr == S_OK;
    if (!*ready) {
      trace.Error(L"CScanJob::IsAdfReady: GetErrorFromAdfState - ADF not ready state=%d HR=0x%08x", state,
                  hr);
    }
    return trace.Return(hr);
  } catch (...) {
    return trace.ReturnCaught();
  }
}

// Waits for the states that pass by themselves, and succeeds for an idle scanner.
HRESULT CScanJob::CheckScannerState() {
  RK_TRACE(trace);
  using enum ScannerState;
  ScannerState state = ReadScannerState();
  const RkUtils::CDeadlineTimer deadline(kScannerWaitMs);
  while ((state == BusyWithScanJob || state == Calibrating) && MayKeepWaiting(deadline)) {
    Sleep(kPollIntervalMs);
    state = ReadScannerState();
  }
  if (m_bPCCancel) return trace.Return(E_SCAN_CANCELLED_HOST);

  switch (state) {
    case Idle: return S_OK;
    case None: return trace.Return(E_SCAN_UNSPECIFIED_ERROR);
    case Calibrating: return trace.Return(E_SCAN_CALIBRATING);
    case CalibrationFailure: return trace.Return(E_SCAN_CALIBRATION_FAILURE);
    case MotorFailure: return trace.Return(E_SCAN_MOTOR_FAILURE);
    case BusyWithScanJob:
    case BusyWithPrintJob:
    case BusyWithCopyJob:
    case BusyWithFaxJob:
    case BusyWithNonScanJob: return trace.Return(E_SCAN_BUSY);
    case AdfError:
      RK_RETURN_IF_FAILED(trace, CheckFeeder());
      return trace.Fail(E_SCAN_ADF_JAM,
                        L"CheckScannerState: Bad Firmware! ScannerState=AdfError but AdfState=Loaded");
  }
  return trace.Return(E_FAIL);
}

ScannerState CScanJob::ReadScannerState() {
  RK_TRACE(trace);
  ScannerState state = ScannerState::None;
  if (SUCCEEDED(m_pScanDataAdaptor->GetScannerState(state))) return state;

  trace.Warning(L"CheckScannerState: problem with GetScannerState; but this may be unimportant");
  return ScannerState::None;
}

// Succeeds for a loaded feeder.
HRESULT CScanJob::CheckFeeder() {
  RK_TRACE(trace);
  AdfState state;
  GetAdfState(state);
  const HRESULT hr = GetErrorFromAdfState(state);
  if (FAILED(hr)) trace.Warning(L"CScanJob::CheckFeeder: ADF not ready state=%d HR=0x%08x", state, hr);
  return trace.Return(hr);
}

// The state stays None when the device cannot be asked.
HRESULT CScanJob::GetAdfState(AdfState& state) {
  RK_TRACE(trace);
  state = AdfState::None;
  return trace.Return(m_pScanDataAdaptor ? m_pScanDataAdaptor->GetAdfState(state) : E_UNEXPECTED);
}

HRESULT CScanJob::GetErrorFromAdfState(AdfState state) {
  switch (state) {
    case AdfState::Loaded: return S_OK;
    case AdfState::CoverOpen: return E_SCAN_ADF_COVER_OPEN;
    case AdfState::Empty: return E_SCAN_ADF_EMPTY;
    case AdfState::Jammed: return E_SCAN_ADF_JAM;
    case AdfState::PickFailure: return E_SCAN_ADF_PICK_FAILURE;
    case AdfState::FeedingPaper:
    case AdfState::Scanning: return E_SCAN_BUSY;
    default: return E_SCAN_UNSPECIFIED_ERROR;
  }
}

// One look at the scanner and its feeder. It succeeds for a scanner that is merely busy or out of paper.
HRESULT CScanJob::CheckForFault() {
  RK_TRACE(trace);
  const HRESULT feeder = CheckFeeder();
  if (FAILED(feeder) && feeder != E_SCAN_ADF_EMPTY && feeder != E_SCAN_BUSY) return trace.Return(feeder);

  switch (ReadScannerState()) {
    case ScannerState::None: return trace.Return(E_SCAN_UNSPECIFIED_ERROR);
    case ScannerState::CalibrationFailure: return trace.Return(E_SCAN_CALIBRATION_FAILURE);
    case ScannerState::MotorFailure: return trace.Return(E_SCAN_MOTOR_FAILURE);
    case ScannerState::AdfError: return trace.Return(feeder == E_SCAN_ADF_EMPTY ? S_OK : E_SCAN_ADF_JAM);
    default: return S_OK;
  }
}

// Finds out why the device has cancelled. It always fails: with the fault, or else with E_SCAN_CANCELLED.
HRESULT CScanJob::CheckPageCancelForErrors() {
  RK_TRACE(trace);
  const auto because = [&](HRESULT hr, const wchar_t* reason) {
    return trace.Fail(hr, L"CScanJob:: CheckPageCancelForErrors: %s", reason);
  };
  if (UsesFeeder()) {
    switch (const HRESULT hr = CheckFeeder()) {
      case E_SCAN_ADF_PICK_FAILURE:
      case E_SCAN_ADF_JAM: return because(hr, L"ADF jam or hardware failure");
      case E_SCAN_ADF_EMPTY:
        // It is also empty when the scanner breaks down on the last sheet.
        RK_RETURN_IF_FAILED(trace, CheckForFault());
        return because(hr, L"ADF empty");
      case E_SCAN_ADF_COVER_OPEN: return because(hr, L"ADF cover open");
    }
  }
  switch (const HRESULT hr = CheckScannerState()) {
    case E_SCAN_MOTOR_FAILURE:
    case E_SCAN_CALIBRATION_FAILURE: return because(hr, L"Motor or Calibration failure");
    case E_SCAN_UNSPECIFIED_ERROR: return because(hr, L"Unspecified error");
    default: return trace.Return(E_SCAN_CANCELLED);
  }
}

// Why a job is neither running nor over. It always fails, even when the scanner calls itself idle.
HRESULT CScanJob::ExplainStalledJob() {
  RK_TRACE(trace);
  RK_RETURN_IF_FAILED(trace, CheckScannerState());
  return trace.Return(E_SCAN_UNSPECIFIED_ERROR);
}

// Hosts take an empty feeder for the end of the stack. It does not explain the loss of a page whose sheet had
// left the tray already.
HRESULT CScanJob::RuleOutEmptyFeeder(HRESULT cause) const {
  return cause == E_SCAN_ADF_EMPTY && (IsOnBackSide() || m_lTotalBytesRead > 0) ? E_SCAN_CANCELLED : cause;
}

}  // namespace RkDeviceModel
