/*
 * Runs a whole scan, from opening the session to the last page. Scan locks the scanner, Configure
 * sets the parameters and gets the layout of the data, and ScanPage fills one page of that layout
 * at a time. Once the session is open, the driver is called through CSession::Try, and CALL adds
 * the check that turns a failed result into a Failure. The session's destructor closes it whether
 * Scan returns or throws.
 */
#include "scan.h"

#include <wrl/client.h>

#include <algorithm>
#include <cstdio>

namespace {

using Microsoft::WRL::ComPtr;

constexpr DWORD kLockTimeoutMs = 10000;
constexpr DWORD kLinesPerRead = 64;

// An open session. Nearly every method takes its handle first and a place for the error code last.
class CSession {
public:
  CSession(IScanner& scanner, std::wstring device) : m_scanner(scanner) {
    const HRESULT result = scanner.OpenScannerSession(device.data(), C_IO_USB, &m_handle, &m_error);
    // A throw from the constructor means that the destructor does not run, so a session that
    // failed to open is not closed.
    if (FAILED(result)) throw Failure{"OpenScannerSession", result, m_error};
  }
  CSession(const CSession&) = delete;
  // Closing also ends whatever is still being scanned, and unlocks the scanner.
  ~CSession() { Try(&IScanner::CloseScannerSession); }

  // The interface is deduced from the method: Try(&IADF3::ADFStartJob) queries the scanner for
  // IADF3 and calls ADFStartJob(m_handle, &m_error). The arguments have types of their own, apart
  // from Parameters, so that they convert as in an ordinary call.
  template <class Interface, class... Parameters>
  HRESULT Try(HRESULT (Interface::*method)(Parameters...), auto... arguments) {
    ComPtr<Interface> object;
    const HRESULT result = m_scanner.QueryInterface(object.GetAddressOf());
    return FAILED(result) ? result : (object.Get()->*method)(m_handle, arguments..., &m_error);
  }

  void Check(const char* call, HRESULT result) const {
    if (FAILED(result)) throw Failure{call, result, m_error};
  }

  DWORD Error() const { return m_error; }

private:
  IScanner& m_scanner;
  DWORD m_handle = 0;
  DWORD m_error = CERR_NONE;
};

// The method serves twice, as the pointer to call and as the text in the Failure. __VA_OPT__
// leaves out the comma for a method without further arguments, such as StartScan.
#define CALL(session, method, ...) session.Check(#method, session.Try(&method __VA_OPT__(, ) __VA_ARGS__))

// The driver checks what it is given against the capabilities that it has been asked for, so those come
// first.
BUFFER_INFO Configure(CSession& session, const Request& request) {
  SCANNER_CAPABILITIES platen{};
  CALL(session, IScanner::GetScannerCapabilities, &platen);
  SCANNER_PARAMETERS parameters{};
  parameters.dwWidth = platen.dwMaximumWidth;
  parameters.dwLength = platen.dwMaximumHeight;

  if (request.method == C_METHOD_ADF) {
    ADF3_CAPABILITIES feeder{};
    CALL(session, IADF3::GetADF3Capabilities, &feeder);
    CALL(session, IADF3::SetADFOptions, C_ADF_MULTIPAGE_FLOW | (request.duplex ? DWORD(C_ADF_DUPLEX) : 0));
    parameters.dwWidth = feeder.dwMaximumWidth;
    parameters.dwLength = feeder.dwMaximumHeight;
  }
  if (request.jpeg) {
    COMPRESSION_CAPABILITIES compression{};
    CALL(session, ICompression::GetCompressionCapabilities, &compression);
    CALL(session, ICompression::SetCompressionType, C_COMPRESS_JPEG);
  }

  parameters.wScanMethod = request.method;
  parameters.dwScanMode = request.mode;
  parameters.byBitsPerChannel = request.mode == C_MODE_BW ? 1 : 8;
  parameters.wXResolution = parameters.wYResolution = request.resolution;
  CALL(session, IScanner::SetScannerParameters, &parameters);
  BUFFER_INFO layout{};
  CALL(session, IScanner::GetBufferInfo, &parameters, &layout);
  return layout;
}

Page ScanPage(CSession& session, const BUFFER_INFO& layout, unsigned number) {
  Page page{number, layout.dwPixelWidth, layout.dwBytesPerLine, {}};
  page.pixels.resize(size_t(layout.dwBytesPerLine) * layout.dwPixelHeight);
  CALL(session, IScanner::StartScan);

  size_t filled = 0;
  // Each pass asks for up to 64 lines but no more than the buffer still holds, so a page of 100
  // lines takes 64 and then 36. The test of filled also keeps the index below inside the vector.
  for (HRESULT result = S_OK; result == S_OK && filled < page.pixels.size();) {
    const auto wanted =
        DWORD(std::min<size_t>(kLinesPerRead * page.bytesPerLine, page.pixels.size() - filled));
    DWORD received = 0;
    result = session.Try(&IScanner::ReadScanEx, &page.pixels[filled], wanted, &received);
    // This is how a sheet in the feeder ends; its last lines come with it.
    if (session.Error() != CERR_SCANNER_END_OF_PAGE) session.Check("IScanner::ReadScanEx", result);
    filled += received;
    std::printf("\rPage %u: %zu lines", number, filled / page.bytesPerLine);
    std::fflush(stdout);
  }
  // A sheet may end before the buffer is full. The size has to match what arrived, as WritePng
  // works out the height from it.
  page.pixels.resize(filled);

  // The scanner's verdict on the page comes here.
  CALL(session, IScanner::StopScan);
  return page;
}

}  // namespace

void Scan(IScanner& scanner, const Request& request, const std::function<void(const Page&)>& deliver) {
  CSession session(scanner, request.device);
  CALL(session, IScanner::LockScanner, C_LOCK_PROCESS, kLockTimeoutMs);
  const BUFFER_INFO layout = Configure(session, request);
  if (request.method == C_METHOD_FLATBED) return deliver(ScanPage(session, layout, 1));

  CALL(session, IADF3::ADFStartJob);
  BYTE hasPaper = TRUE;
  // The first page is scanned without asking for paper; ADFIsReady decides only whether another
  // follows. The layout from Configure serves them all.
  for (unsigned number = 1; hasPaper; ++number) {
    deliver(ScanPage(session, layout, number));
    CALL(session, IADF3::ADFIsReady, &hasPaper);
  }
  CALL(session, IADF3::ADFEndJob);
}
