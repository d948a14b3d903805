#pragma once

#include <string>

#include "tests/support/sandbox.h"

namespace Support {

// Switches one toolkit log on, as a user would, and reads it back. A log reads its settings when it is
// created, so this must exist before. The key is the machine's: a log whose name other tests use too needs a
// CPrivateRegistry for HKEY_LOCAL_MACHINE first.
class CToolkitLogCapture {
public:
  explicit CToolkitLogCapture(std::wstring name = UniqueName(L"log"), DWORD level = 0xFFFFFFFF)
      : m_name(std::move(name)) {
    Set(L"LogEnabled", 1);
    Set(L"LogDestination", 1);
    Set(L"LogLevel", level);
    SetText(HKEY_LOCAL_MACHINE, Key(), L"LogFile", Path());
  }
  ~CToolkitLogCapture() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, Key().c_str()); }

  void Set(const wchar_t* setting, DWORD value) const {
    SetNumber(HKEY_LOCAL_MACHINE, Key(), setting, value);
  }

  const std::wstring& Name() const { return m_name; }
  std::wstring Path() const { return m_folder / L"toolkit.log"; }
  std::string Text() const { return ReadBytes(Path()); }

private:
  std::wstring Key() const { return L"Software\\Marrow-Fenn\\Lumora\\Corvane\\" + m_name; }

  const std::wstring m_name;
  const CTempFolder m_folder;
};

}  // namespace Support
