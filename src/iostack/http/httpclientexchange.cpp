/*
 * Runs an exchange from the caller's parameters to a filled response. Navigate prepares the
 * request, ExchangeInSession brackets the work with open and close, and Exchange either hands over
 * to the connection or sends and reads through SendAndReceive. A first 401 with a known scheme
 * sends the whole sequence round again with credentials. A progress report can cancel between
 * steps, and scope guards then release the read lock and forget the parameters.
 */
#include "foundation/logging/functiontrace.h"
#include "iostack/http/httpclient.h"
#include "iostack/http/httpprogress.h"
#include "iostack/http/responsereader.h"
#include "iostack/httpnavigateparams.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

HRESULT MapLockError(HRESULT result) {
  switch (result) {
    case S_OK: return S_OK;
    case IOError_ChannelLocked: return Error_ChannelBusy;
    case IOError_Aborted: return Error_Cancelled;
    default: return Error_IO_Read_Fail;
  }
}

}  // namespace

HRESULT CHTTPClient::Navigate(std::wstring_view uri, HTTPRequestMethod method,
                              RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  if (uri.empty()) return trace.Return(Error_InvalidArg);

  CHTTPNavigateParams params;
  params.SetHTTPRequestMethod(method);
  params.SetURI(uri);
  return trace.Return(Navigate(&params, progress));
}

HRESULT CHTTPClient::Navigate(IHTTPNavigateParams* params, RkUtils::IProgressSink* progress) {
  RK_TRACE(trace);
  // The six steps are one here, one in ExchangeInSession, three in SendAndReceive with
  // SendRequest, and one at the end of Exchange.
  RkUtils::CProgressSteps steps(progress, 6);
  const auto lock = HoldExchangeLock(*this);
  if (!params || !m_pIDeviceConnection) return trace.Return(Error_InvalidArg);

  // This nulls m_pParams, so it has to come before the assignment.
  ResetRequest();
  m_pParams = params;
  const RkUtils::ScopeExit forgetParams([this] { m_pParams = nullptr; });
  if (!m_userName.empty()) {
    params->SetUserName(m_userName);
    params->SetPassword(m_password);
  }

  if (!steps.ReportStatus(ProgressStatus::kWorking)) return trace.Return(Error_Cancelled);
  // Building before the session opens means that an invalid request opens nothing.
  RK_RETURN_IF_FAILED(trace, BuildRequest(*params));
  if (!steps.StepDone(ProgressStatus::kConnecting)) return trace.Return(Error_Cancelled);
  return trace.Return(ExchangeInSession(*params, steps));
}

HRESULT CHTTPClient::ExchangeInSession(IHTTPNavigateParams& params, RkUtils::CProgressSteps& steps) {
  RK_TRACE(trace);
  RK_RETURN_IF_FAILED(trace, OpenSession(&steps, 0));
  RkUtils::ScopeExit closeOnException([&] {
    if (FAILED(CloseSession())) {
      trace.Error(L"CHTTPClient::Navigate: CloseSession from exception handler failed.");
    }
  });
  const HRESULT result = steps.StepDone(ProgressStatus::kSending) ? Exchange(params, steps) : Error_Cancelled;
  // From here on the close is an ordinary one whose result counts; left armed, the guard would
  // close a second time.
  closeOnException.Dismiss();

  const HRESULT closed = CloseSession();
  // A failed close shows only after a good exchange, so it never hides the first error.
  return trace.Return(SUCCEEDED(result) && FAILED(closed) ? closed : result);
}

HRESULT CHTTPClient::Exchange(IHTTPNavigateParams& params, RkUtils::CProgressSteps& steps) {
  RK_TRACE(trace);
  ContentBuffer* const content = params.GetContentBuffer();
  // This is a copy because the refusal's body moves bytes on in the record itself, and the repeat
  // has to start where the caller left it.
  const ContentBuffer contentBefore = content ? *content : ContentBuffer();

  HRESULT result = S_OK;
  if (!m_pIDeviceConnection->HandlesHTTP()) {
    result = SendAndReceive(params, steps);
  } else if (const HRESULT handled = m_pIDeviceConnection->Navigate(&params, this, &steps); handled != S_OK) {
    return trace.Fail(Error_Fail, L"%s Error_Fail Navigate returned 0x%08X",
                      L"RkIOStack::CHTTPClient::Navigate", handled);
  }

  // A failure other than a cancel does not rule out the repeat, as the challenge may have been
  // read before the body broke off.
  if (result != Error_Cancelled && GetStatusCode() == HTTPStatus::kUnauthorized &&
      params.GetAuthScheme() != HTTPAuthScheme::None && !params.TriedAuthenticating()) {
    // The refusal's body is no part of the answer that follows.
    if (content && content->pBuffer == contentBefore.pBuffer) *content = contentBefore;
    // The read lock is free again here, but the session is still open, so the repeat nests its own
    // open and close inside this one.
    result = Navigate(&params, &steps);
  }
  RK_RETURN_IF_FAILED(trace, result);
  return trace.Return(steps.StepDone(ProgressStatus::kWorking) ? result : Error_Cancelled);
}

HRESULT CHTTPClient::SendAndReceive(IHTTPNavigateParams& params, RkUtils::CProgressSteps& steps) {
  RK_TRACE(trace);
  if (!steps.StepDone(ProgressStatus::kSending)) return trace.Return(Error_Cancelled);

  // Without the drain a request gets out while another client is reading, as the cancel of a page must.
  const bool drain = !(params.GetFlags() & kNavigateNoDrain);
  if (!drain) RK_RETURN_IF_FAILED(trace, SendRequest(params, steps));

  // Were the lock let go after the drain, another client could drain this response away or take it for its
  // own.
  RK_RETURN_IF_FAILED(trace, MapLockError(m_pIDeviceConnection->LockRead(&steps)));
  const RkUtils::ScopeExit unlock([this] { m_pIDeviceConnection->UnlockRead(); });
  // The drain has to come before the send, or it could swallow the answer.
  if (drain) {
    RK_RETURN_IF_FAILED(trace, DrainStaleData(steps));
    RK_RETURN_IF_FAILED(trace, SendRequest(params, steps));
  }
  const HRESULT result = ReadResponse(params, steps);
  return trace.Return(steps.StepDone(ProgressStatus::kWorking) ? result : Error_Cancelled);
}

HRESULT CHTTPClient::ReadResponse(IHTTPNavigateParams& params, RkUtils::IProgressSink& progress) {
  RK_TRACE(trace);
  const HRESULT result = CResponseReader(*m_pIDeviceConnection, params, m_response, &progress).ReadResponse();
  // The challenge is taken up even if the read failed, since Exchange decides on the repeat by the
  // scheme stored here.
  if (GetStatusCode() == HTTPStatus::kUnauthorized) SetupAuthentication();
  return trace.Return(result);
}

}  // namespace RkIOStack
