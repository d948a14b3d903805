// The methods for what this family of devices lacks or looks after by itself. Hosts call them all the same.

#include "driver/toolkit/corvanerestscanner.h"

namespace {

// Gives hosts an orderly answer to lamp, reset, gamma and similar calls without touching the
// device. Each method makes its Frame and runs DoNothing, AnswerOn or a small lambda in it.
// Nothing passed in is kept, so setters do not affect getters: after SetLampInstantWarmupState the
// state still reads TRUE.
HRESULT DoNothing(CToolkitCall& call) {
  call.Log(L"Function does nothing currently");
  return S_OK;
}

// Only makes the callback; the write happens when the frame runs it. The pointer is captured by
// value because the parameter is gone by then.
auto AnswerOn(BYTE* state) {
  return [state](CToolkitCall& call) {
    *state = TRUE;
    return DoNothing(call);
  };
}

}  // namespace

STDMETHODIMP CCorvaneRestScanner::GetLampStatus(ULONG session, BYTE* lampOn, ULONG* error) {
  return Frame(session, error, {lampOn}).Run(AnswerOn(lampOn));
}

STDMETHODIMP CCorvaneRestScanner::LampOn(ULONG session, ULONG* error) {
  return Frame(session, error).Run(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::LampOff(ULONG session, ULONG* error) {
  return Frame(session, error).Run(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::GetLampInstantWarmupState(ULONG session, BYTE* state, ULONG* error) {
  return Frame(session, error, {state}).WithLock(AnswerOn(state));
}

STDMETHODIMP CCorvaneRestScanner::SetLampInstantWarmupState(ULONG session, BYTE, ULONG* error) {
  return Frame(session, error).WithLock(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::InitializeScanner(ULONG session, ULONG* error) {
  return Frame(session, error).Run(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::ResetScanner(ULONG session, ULONG* error) {
  return Frame(session, error).Run(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::SetGammaTable(ULONG session, ULONG, BYTE* red, BYTE* green, BYTE* blue,
                                                ULONG* error) {
  // The tables are handed to the frame like other required pointers, though their contents are not
  // read and the length is ignored.
  return Frame(session, error, {red, green, blue}).Run(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::ADFPaperFeed(ULONG session, ULONG* error) {
  return Frame(session, error).WithLock(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::ADFEjectMedia(ULONG session, ULONG* error) {
  return Frame(session, error).WithLock(DoNothing);
}

STDMETHODIMP CCorvaneRestScanner::GetHWDuplexToggleState(ULONG session, BYTE* state, ULONG* error) {
  // Fixed at FALSE: SetHWDuplexToggleState drops the byte it is given, so it cannot change this
  // answer.
  return Frame(session, error, {state}).Run([&](CToolkitCall&) {
    *state = FALSE;
    return S_OK;
  });
}

STDMETHODIMP CCorvaneRestScanner::SetHWDuplexToggleState(ULONG session, BYTE, ULONG* error) {
  return Frame(session, error).Run([](CToolkitCall&) { return S_OK; });
}
