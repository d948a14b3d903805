#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "foundation/utils/os/handle.h"

namespace Support {

// Something that a second copy of the test program can be asked to do, defined as a static object:
//   const Support::CChildRole kHolder("holder", [](const std::wstring& argument) { ...; return 0; });
class CChildRole {
public:
  using Body = int (*)(const std::wstring& argument);

  CChildRole(const char* name, Body body);

  const char* Name() const { return m_name; }

private:
  const char* const m_name;
};

// Another process, which is killed if it still runs when this object goes.
class CChildProcess {
public:
  explicit CChildProcess(std::wstring commandLine);
  // `argument` is ASCII, holds no quotation mark and does not end in a backslash.
  CChildProcess(const CChildRole& role, const std::wstring& argument);
  ~CChildProcess() { Kill(); }

  // Waits for the end and gives the exit code.
  DWORD Wait() const;
  void Kill() const;

private:
  RkUtils::UniqueHandle m_process;
};

// For main: the exit code of the role that the command line names, if it names one.
std::optional<int> RunChildRole(int argc, char** argv);

}  // namespace Support
