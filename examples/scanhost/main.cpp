/*
 * Turns the command line into a Request, creates the driver through COM and writes each page that
 * Scan delivers as a numbered PNG. When no device is named, Run first plugs in a simulated scanner
 * with paper in it and puts its index into the request. A Failure thrown on the way ends in wmain
 * with exit code 1, and a command line that cannot be read ends with 2.
 */
#include <windows.h>

#include <objbase.h>
#include <wrl/client.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "png.h"
#include "scan.h"
#include "sim/pluggedscanner.h"

namespace {

constexpr char kUsage[] = R"(Usage: scanhost [OPTION...] NAME

Scans through the Corvane scan driver and writes NAME-1.png, NAME-2.png and so on.

  --source platen|feeder   where the paper is (platen)
  --mode colour|grey|bw    (colour)
  --resolution DPI         (150)
  --duplex                 scan both sides of each sheet in the feeder
  --jpeg                   let the scanner send JPEG, which the driver decodes
  --device DEVICE          the STI index or the port of a real scanner (a simulated one)
  --help
)";

// False for an option or a value that is not known.
bool SetOption(Request& request, std::wstring_view option, std::wstring_view value) {
  // The value views a whole wmain argument, so its data ends in a null, as _wtoi needs. Text
  // without a leading number gives 0 and is refused.
  if (option == L"--device") {
    request.device = value;
  } else if (option == L"--source" && (value == L"platen" || value == L"feeder")) {
    request.method = value == L"platen" ? C_METHOD_FLATBED : C_METHOD_ADF;
  } else if (option == L"--mode" && (value == L"colour" || value == L"grey" || value == L"bw")) {
    request.mode = value == L"colour" ? C_MODE_COLOR : value == L"grey" ? C_MODE_GREYSCALE : C_MODE_BW;
  } else if (const int dpi = _wtoi(value.data()); option == L"--resolution" && dpi > 0 && dpi <= MAXWORD) {
    request.resolution = WORD(dpi);
  } else {
    return false;
  }
  return true;
}

// An option that is not a switch takes the next argument, so i moves on before SetOption is
// called. If --mode comes last, ++i reaches the size and the result is nullopt, with nothing read
// past the end.
std::optional<Request> ParseOptions(std::span<wchar_t*> options) {
  Request request;
  for (size_t i = 0; i < options.size(); ++i) {
    const std::wstring_view option = options[i];
    if (option == L"--duplex") {
      request.duplex = true;
    } else if (option == L"--jpeg") {
      request.jpeg = true;
    } else if (++i == options.size() || !SetOption(request, option, options[i])) {
      return std::nullopt;
    }
  }
  return request;
}

void Run(Request request, const std::wstring& name) {
  // Declared before the driver's pointer and so destroyed after it: the driver is released while
  // the simulated scanner still exists.
  std::optional<Sim::CPluggedScanner> simulator;
  Microsoft::WRL::ComPtr<IScanner> scanner;
  const HRESULT result =
      CoCreateInstance(CLSID_scanner, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&scanner));
  if (FAILED(result)) throw Failure{"Creating the driver (has it been registered?)", result};

  if (request.device.empty()) {
    // GetModuleHandleW finds only a DLL that is already loaded, so the driver has to be created
    // before this.
    simulator.emplace(GetModuleHandleW(L"corvanerestscan.dll"));
    simulator->scanner.PlaceOnPlaten({.length = Sim::Model().platen.height});
    simulator->scanner.LoadFeeder(Sim::Stack(2));
    request.device = simulator->Index();
  }

  Scan(*scanner.Get(), request, [&](const Page& page) {
    const std::wstring path = name + L"-" + std::to_wstring(page.number) + L".png";
    WritePng(path, page, request);
    // Completes the progress line, which ScanPage leaves without a line break.
    std::printf(", written to %ls\n", path.c_str());
  });
}

}  // namespace

int wmain(int count, wchar_t** arguments) {
  // Without arguments the name becomes "--", which counts as an option below, so ParseOptions is
  // not called with a size of -1.
  const std::wstring name = count > 1 ? arguments[count - 1] : L"--";
  if (name == L"--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const auto request =
      name.starts_with(L"--") ? std::nullopt : ParseOptions({arguments + 1, size_t(count - 2)});
  if (!request) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  try {
    Run(*request, name);
    return 0;
  } catch (const Failure& failure) {
    const wchar_t* error = failure.error == CERR_NONE ? nullptr : CorvaneErrorName(failure.error);
    std::fprintf(stderr, "\n%s failed: %ls (0x%08lX)\n", failure.call, error ? error : L"error",
                 failure.result);
    return 1;
  }
}
