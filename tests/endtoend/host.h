#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "corvane.h"
#include "sim/paper/paper.h"
#include "sim/system/fastclock.h"

namespace Support {

// The two answers of a toolkit method.
struct Outcome {
  HRESULT result = S_OK;
  DWORD error = CERR_NONE;

  bool Failed() const { return FAILED(result); }
  bool operator==(const Outcome&) const = default;
};

inline constexpr Outcome kSuccess;

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

// The pages that the driver reported as complete, and how the job ended.
struct JobResult {
  Outcome outcome;
  std::vector<Sim::Image> pages;
};

// The toolkit's parameters for the same scan.
SCANNER_PARAMETERS ParametersFor(const Sim::Settings& settings);

// A host with one driver object and one session, which it closes if it is still open. Call may be used from
// any thread, as a cancel needs; the rest belongs to the thread that scans.
class CHost {
public:
  // Throws when the module will not make the object.
  CHost(HMODULE driver, std::wstring device);
  CHost(Microsoft::WRL::ComPtr<IScanner> object, std::wstring device)
      : m_device(std::move(device)), m_object(std::move(object)) {}
  CHost(const CHost&) = delete;
  ~CHost() { Close(); }

  template <class Interface>
  Microsoft::WRL::ComPtr<Interface> As() const {
    Microsoft::WRL::ComPtr<Interface> object;
    m_object.As(&object);
    return object;
  }

  // Calls a method with the session before these arguments and the error code after them.
  template <class Interface, class... Parameters>
  Outcome Call(HRESULT (Interface::*method)(Parameters...), auto... arguments) const {
    Outcome outcome;
    const DWORD start = Sim::Simulated::GetTickCount();
    outcome.result = (As<Interface>().Get()->*method)(m_session, arguments..., &outcome.error);
    if (onReturn) onReturn(outcome, Sim::Simulated::GetTickCount() - start);
    return outcome;
  }

  // Opens the session and locks the scanner for the process.
  Outcome Open(DWORD ioType = C_IO_USB, DWORD lockTimeoutMs = 0);
  Outcome Close();

  // Asks for the capabilities and sets everything that the scan needs.
  Outcome Configure(const Sim::Settings& settings) { return Configure(settings, ParametersFor(settings)); }
  Outcome Configure(const Sim::Settings& settings, SCANNER_PARAMETERS parameters);
  const BUFFER_INFO& Layout() const { return m_layout; }

  // Reads the page that has been started, until it ends or all the lines asked for are there.
  Outcome ReadPage(Sim::Image& page);
  // Starts, reads and stops one page. The first failure is the outcome.
  Outcome ScanPage(Sim::Image& page);
  // The platen's page, or a whole feeder job, as last configured.
  JobResult Scan();
  JobResult Scan(const Sim::Settings& settings);

  DWORD linesPerRead = 64;
  // Hears of every call on the session, on the thread that made it. The time is the driver's.
  std::function<void(const Outcome& outcome, DWORD milliseconds)> onReturn;

private:
  std::wstring m_device;
  Microsoft::WRL::ComPtr<IScanner> m_object;
  DWORD m_session = 0;
  bool m_isOpen = false;
  Sim::Settings m_settings;
  BUFFER_INFO m_layout{};
};

}  // namespace Support
