#pragma once

#include <array>
#include <string_view>

namespace RkLogging {

class CLogManager;

// The parts of the driver that have a log manager, and so log settings, of their own. The names are those
// of their registry keys.
enum class Component {
  WzScanCorvaneMiniDvr,
  FaxImageUtils,
  ScanService,
  ServiceModelLib,
  Utils,
  DeviceManagerLib,
  HTTPClientLib,
  IOAbstraction,
  IOUSB,
  VESK_Scan,
  VeskCommon,
  IOCommon,
};

// The managers are built before and destroyed after every other static object of the module.
CLogManager& ManagerOf(Component component) noexcept;

// A source file's name in lower case: the key of its own log settings. A compile-time constant.
class CLogModule {
public:
  explicit consteval CLogModule(std::string_view sourcePath) {
    const size_t separator = sourcePath.find_last_of("/\\");
    if (separator != sourcePath.npos && separator > 0) sourcePath.remove_prefix(separator + 1);
    for (const char c : sourcePath) m_name.at(m_length++) = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  }

  constexpr std::wstring_view Name() const { return {m_name.data(), m_length}; }

private:
  std::array<wchar_t, 48> m_name{};
  size_t m_length = 0;
};

}  // namespace RkLogging
