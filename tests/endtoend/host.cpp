/*
 * Plays the part of a scanning application: it creates the driver's object, opens and locks a
 * session, configures a scan and collects the pages as images. Configure stores the settings and
 * the buffer layout that ReadPage and Scan rely on, so it has to succeed before them. Apart from
 * the opening of the session, calls go through Call, which adds the session and gathers both
 * answers in an Outcome. Failures come back as Outcomes, while the constructor that creates the
 * object throws.
 */
#include "tests/endtoend/host.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

// Evaluates the call once. An S_OK that carries an error code, such as CERR_ADF_EMPTY, does not
// count as a failure and lets the function go on.
#define RETURN_IF_FAILED(call) \
  if (const Outcome outcome = (call); outcome.Failed()) return outcome

namespace Support {

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
  const wchar_t* name = CorvaneErrorName(outcome.error);
  char text[80];
  std::snprintf(text, sizeof(text), "0x%08lX with %ls", outcome.result, name ? name : L"an unknown code");
  return stream << text;
}

SCANNER_PARAMETERS ParametersFor(const Sim::Settings& settings) {
  SCANNER_PARAMETERS parameters{};
  parameters.dwLeft = settings.left;
  parameters.dwTop = settings.top;
  parameters.dwWidth = settings.width;
  parameters.dwLength = settings.height;
  parameters.dwScanMode = settings.mode == Sim::Mode::Colour ? C_MODE_COLOR
                          : settings.mode == Sim::Mode::Grey ? C_MODE_GREYSCALE
                                                             : C_MODE_BW;
  parameters.dwScanOptions = C_BW_THRESHOLD;
  parameters.dwBWThreshold = settings.threshold;
  parameters.byBitsPerChannel = settings.mode == Sim::Mode::BlackAndWhite ? 1 : 8;
  parameters.wXResolution = WORD(settings.xResolution);
  parameters.wYResolution = WORD(settings.yResolution);
  parameters.wScanMethod = settings.source == Sim::Source::Platen ? C_METHOD_FLATBED : C_METHOD_ADF;
  return parameters;
}

CHost::CHost(HMODULE driver, std::wstring device) : m_device(std::move(device)) {
  const auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(
      reinterpret_cast<void*>(GetProcAddress(driver, "DllGetClassObject")));
  Microsoft::WRL::ComPtr<IClassFactory> factory;
  // The factory comes straight from the module's own export, so the class need not be registered.
  // The order of the tests matters: each step uses what the one before it has obtained.
  if (!getClassObject || FAILED(getClassObject(CLSID_scanner, IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateInstance(nullptr, IID_PPV_ARGS(&m_object))))
    throw std::runtime_error("The driver's object could not be created.");
}

Outcome CHost::Open(DWORD ioType, DWORD lockTimeoutMs) {
  Outcome opened;
  // Not made through Call, because that passes the session by value and here the method has to
  // fill it in.
  opened.result = m_object->OpenScannerSession(m_device.data(), ioType, &m_session, &opened.error);
  // Set before the lock is tried, so that a session whose lock fails is still closed by Close or
  // the destructor.
  m_isOpen = !opened.Failed();
  return m_isOpen ? Call(&IScanner::LockScanner, C_LOCK_PROCESS, lockTimeoutMs) : opened;
}

Outcome CHost::Close() {
  // Clearing the flag first makes a second Close, such as the destructor's after an explicit one,
  // a success that does nothing.
  if (!std::exchange(m_isOpen, false)) return kSuccess;
  // The outcome is dropped, so a host that has already unlocked the scanner can still close its
  // session.
  Call(&IScanner::UnlockScanner);
  return Call(&IScanner::CloseScannerSession);
}

Outcome CHost::Configure(const Sim::Settings& settings, SCANNER_PARAMETERS parameters) {
  m_settings = settings;
  SCANNER_CAPABILITIES platen;
  RETURN_IF_FAILED(Call(&IScanner::GetScannerCapabilities, &platen));
  if (settings.source != Sim::Source::Platen) {
    ADF3_CAPABILITIES feeder;
    RETURN_IF_FAILED(Call(&IADF3::GetADF3Capabilities, &feeder));
    DWORD options = settings.singleSheet ? C_ADF_SINGLEPAGE_FLOW : C_ADF_MULTIPAGE_FLOW;
    if (settings.source == Sim::Source::Duplex) options |= C_ADF_DUPLEX;
    RETURN_IF_FAILED(Call(&IADF3::SetADFOptions, options));
  }
  COMPRESSION_CAPABILITIES compression;
  RETURN_IF_FAILED(Call(&ICompression::GetCompressionCapabilities, &compression));
  RETURN_IF_FAILED(
      Call(&ICompression::SetCompressionType, settings.jpeg ? C_COMPRESS_JPEG : C_COMPRESS_NONE));
  RETURN_IF_FAILED(Call(&IScanner::SetScannerParameters, &parameters));
  return Call(&IScanner::GetBufferInfo, &parameters, &m_layout);
}

Outcome CHost::ReadPage(Sim::Image& page) {
  const size_t lineBytes = m_layout.dwBytesPerLine;
  // The buffer has room for the full height, while the height itself starts at 0 and counts the
  // lines received.
  page = {m_settings.mode, m_layout.dwPixelWidth, 0, Sim::Bytes(lineBytes * m_layout.dwPixelHeight)};
  Outcome outcome;
  while (outcome == kSuccess && page.height < m_layout.dwPixelHeight) {
    // The last read is clamped to what remains: 825 lines at 64 per read take twelve full reads
    // and one of 57.
    const DWORD lines = std::min(linesPerRead, m_layout.dwPixelHeight - page.height);
    DWORD received = 0;
    outcome =
        Call(&IScanner::ReadScanEx, &page.pixels[page.height * lineBytes], lines * lineBytes, &received);
    page.height += received / lineBytes;
  }
  page.pixels.resize(page.height * lineBytes);
  // The end of the page may arrive as a failed result, but it is how a page shorter than the
  // layout ends.
  return outcome.Failed() && outcome.error != CERR_SCANNER_END_OF_PAGE ? outcome : kSuccess;
}

Outcome CHost::ScanPage(Sim::Image& page) {
  RETURN_IF_FAILED(Call(&IScanner::StartScan));
  const Outcome read = ReadPage(page);
  // A started scan is stopped even when reading failed, and the earlier failure is the one
  // reported.
  const Outcome stopped = Call(&IScanner::StopScan);
  return read.Failed() ? read : stopped;
}

JobResult CHost::Scan() {
  const bool usesFeeder = m_settings.source != Sim::Source::Platen;
  JobResult job;
  if (usesFeeder) job.outcome = Call(&IADF3::ADFStartJob);
  for (BYTE more = TRUE; more && !job.outcome.Failed();) {
    Sim::Image page;
    job.outcome = ScanPage(page);
    if (job.outcome.Failed()) break;
    job.pages.push_back(std::move(page));
    more = FALSE;
    if (usesFeeder) job.outcome = Call(&IADF3::ADFIsReady, &more);
  }
  // An empty feeder is the normal end of a job. The comparison covers both fields, so a failed
  // result with the same code stays a failure.
  if (job.outcome == Outcome{S_OK, CERR_ADF_EMPTY}) job.outcome = kSuccess;
  // Runs after a failure too, and its own outcome is not allowed to hide the job's.
  if (usesFeeder) Call(&IADF3::ADFEndJob);
  return job;
}

JobResult CHost::Scan(const Sim::Settings& settings) {
  const Outcome configured = Configure(settings);
  return configured.Failed() ? JobResult{configured, {}} : Scan();
}

}  // namespace Support
