/*
 * Puts a request together and gets it to the device. BuildRequest leaves the header text in
 * m_request, SendRequest turns that into bytes and writes them before the body, and WriteAll
 * repeats WriteData until its view is empty. DrainStaleData runs before the send with the read
 * lock held, so that leftovers are not taken for the new answer. WriteData turns the connection's
 * write errors into the client's own.
 */
#include <algorithm>
#include <array>

#include "foundation/logging/functiontrace.h"
#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/stringutils.h"
#include "iostack/http/httpauthentication.h"
#include "iostack/http/httpclient.h"
#include "iostack/http/httpprogress.h"
#include "iostack/http/wiretext.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {
namespace {

// A silence of this length counts as the end of the stale data.
constexpr ULONG kDrainTimeout = 100;
// Time for the rest of an abandoned page. If there is more still, the next exchange goes on with it.
constexpr ULONG kLongestDrain = 60000;

std::wstring HostOf(const IDeviceConnection& connection) {
  const wchar_t* address = connection.GetAddress();
  if (!address || !*address) return {};

  std::wstring host = address;
  // An address of fe80::1%4 with port 8080 becomes [fe80::1]:8080, as the zone behind the percent
  // sign means something on this host only.
  if (RkUtils::CStringUtils::IsIPv6Literal(host)) host = L"[" + host.substr(0, host.find(L'%')) + L"]";
  if (const wchar_t* port = connection.GetPort(); port && *port) host.append(L":").append(port);
  return host;
}

// URIs and entity tags come from the device, and a line break in one would start a request of its choosing.
bool HasLineBreak(std::wstring_view text) {
  return text.find_first_of(L"\r\n") != text.npos;
}

bool HasLineBreakInHeaders(const IHTTPNavigateParams& params) {
  return HasLineBreak(params.GetDataType()) ||
         std::ranges::any_of(params.GetExtraHeaderMap(), [](const auto& header) {
           return HasLineBreak(header.first) || HasLineBreak(header.second);
         });
}

}  // namespace

HRESULT CHTTPClient::BuildRequest(IHTTPNavigateParams& params) {
  RK_TRACE(trace);
  std::wstring request;
  if (!params.GetHTTPMethodText(request) || params.GetURI().empty()) return trace.Return(Error_InvalidArg);

  const std::wstring target = m_root + params.GetURI();
  params.AddExtraHeader(L"HOST", HostOf(*m_pIDeviceConnection));
  AddAuthorization(params);
  // The check comes after the host and the credentials are added so that it covers them too.
  if (HasLineBreak(target) || HasLineBreakInHeaders(params)) {
    return trace.Fail(Error_InvalidArg, L"The URI or a header of the request holds a line break");
  }

  request += target + L" HTTP/1.1\r\n";
  if (params.GetData()) {
    bool lengthOmitted = false;
    const ULONG length = params.GetDataLength(&lengthOmitted);
    if (!lengthOmitted) request += RkUtils::Format(L"Content-Length: %lu\r\n", length);
    request += L"Content-Type: " + params.GetDataType() + L"\r\n";
  }
  // The member is set last, so a refused request leaves it empty after Navigate's reset. The
  // closing line end makes the empty line that ends the header.
  m_request = request + params.GetExtraHeaders() + L"\r\n";
  return S_OK;
}

// Reads away what is left of earlier responses, which the device keeps even while it is closed.
HRESULT CHTTPClient::DrainStaleData(RkUtils::IProgressSink& progress) {
  RK_TRACE(trace);
  const RkUtils::CDeadlineTimer deadline(kLongestDrain);
  std::array<char, 4096> scratch;
  do {
    ULONG count = 0;
    const HRESULT result = m_pIDeviceConnection->ReadWithin(kDrainTimeout, scratch.data(),
                                                            ULONG(scratch.size()), &count, nullptr);
    // A failed read ends the drain just as silence does, and the request goes out all the same.
    if (FAILED(result) || count == 0) return S_OK;
    if (!progress.ReportStatus(ProgressStatus::kWorking)) return trace.Return(Error_Cancelled);
  } while (!deadline.IsExpired());
  return trace.Fail(Error_IO_Read_Fail, L"The device does not stop sending stale data");
}

HRESULT CHTTPClient::SendRequest(const IHTTPNavigateParams& params, RkUtils::CProgressSteps& exchangeSteps) {
  RK_TRACE(trace);
  std::string text;
  try {
    text = ToWireText(m_request);
  } catch (const std::bad_alloc&) {
    return trace.Return(Error_OutOfMemory);
  }
  const auto* data = static_cast<const char*>(params.GetData());
  const std::string_view body(data, data ? params.GetDataLength() : 0);

  RkUtils::CProgressSteps steps(&exchangeSteps, uint32_t(text.size() + body.size()));
  steps.Suspend(true);
  // The lock is held over both writes, or another client's request could land between the header
  // and the body.
  const auto writeLock = HoldWriteLock(*m_pIDeviceConnection);
  if (!steps.ReportStatus(ProgressStatus::kSending)) return trace.Return(Error_Cancelled);
  RK_RETURN_IF_FAILED(trace, WriteAll(text, params, steps));
  // Without data the view is empty, and nothing is written.
  RK_RETURN_IF_FAILED(trace, WriteAll(body, params, steps));
  return trace.Return(exchangeSteps.StepDone(ProgressStatus::kReceiving) ? S_OK : Error_Cancelled);
}

// One write may take fewer bytes than offered: 1000 bytes may go as 600 and then 400. WriteData
// fails when nothing was written, so each round shortens the rest and the loop ends.
HRESULT CHTTPClient::WriteAll(std::string_view bytes, const IHTTPNavigateParams& params,
                              RkUtils::IProgressSink& progress) {
  RK_TRACE(trace);
  while (!bytes.empty()) {
    RK_RETURN_IF_FAILED(trace, WriteData(bytes, params, progress));
    if (!progress.ReportStatus(ProgressStatus::kWorking)) return trace.Return(Error_Cancelled);
  }
  return S_OK;
}

// Removes from the bytes those that one write has moved.
HRESULT CHTTPClient::WriteData(std::string_view& bytes, const IHTTPNavigateParams& params,
                               RkUtils::IProgressSink& progress) {
  RK_TRACE(trace);
  RkUtils::CProgressSteps steps(&progress, 1);
  ULONG written = 0;
  const HRESULT result = m_pIDeviceConnection->Write(bytes.data(), ULONG(bytes.size()), &written, &steps);
  if (FAILED(result)) {
    trace.Error(L"%s m_pIDeviceConnection->Write returned 0x%08X", L"RkIOStack::CHTTPClient::WriteData",
                result);
  }
  // The view still starts at the bytes just written, so this has to come before they are removed.
  // The callback hears of a failed write too.
  if (const auto callback = params.GetSendStatusCallback()) {
    callback(bytes.data(), written, params.GetSendStatusParam());
  }
  const bool proceed = steps.ReportStatus(ProgressStatus::kSending);

  // The write's own failure ranks above a cancel from the progress report, which is why proceed is
  // looked at last.
  if (result == IOError_Aborted) return trace.Return(Error_Cancelled);
  if (FAILED(result) && result != IOError_Timeout) return trace.Return(Error_IO_Write_Fail);
  // A timeout fails even if part of the bytes went out, and a write of zero bytes could otherwise
  // repeat without end.
  if (result == IOError_Timeout || written == 0) return trace.Return(Error_Timeout);
  bytes.remove_prefix(written);
  return trace.Return(proceed ? S_OK : Error_Cancelled);
}

}  // namespace RkIOStack
