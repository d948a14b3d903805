/*
 * Starts other processes, among them copies of the test program that run a single registered role.
 * A CChildRole enters its function in a table when it is constructed; the parent passes the role's
 * name on the command line, and RunChildRole looks it up in the child. Both sides run the same
 * program, so they share the same names.
 */
#include "tests/support/childprocess.h"

#include <map>
#include <stdexcept>

#include "foundation/utils/format.h"
#include "foundation/utils/os/module.h"
#include "foundation/utils/stringutils.h"

namespace Support {
namespace {

constexpr std::string_view kRoleOption = "--role";

// A local static exists from its first use, so roles defined as static objects in other files can
// register in whatever order they are constructed.
std::map<std::string, CChildRole::Body>& Roles() {
  static std::map<std::string, CChildRole::Body> roles;
  return roles;
}

}  // namespace

CChildRole::CChildRole(const char* name, Body body) : m_name(name) {
  Roles().emplace(name, body);
}

CChildProcess::CChildProcess(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION created;
  // CreateProcessW may write to the command line, which is why the string is taken by value.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &created)) {
    throw std::runtime_error("A process could not be started.");
  }
  CloseHandle(created.hThread);
  m_process.reset(created.hProcess);
}

CChildProcess::CChildProcess(const CChildRole& role, const std::wstring& argument)
    : CChildProcess(RkUtils::Format(L"\"%s\" %S %S \"%s\"", RkUtils::ModulePath(nullptr), kRoleOption,
                                    role.Name(), argument)) {}

DWORD CChildProcess::Wait() const {
  WaitForSingleObject(m_process.get(), INFINITE);
  DWORD exitCode = 1;
  GetExitCodeProcess(m_process.get(), &exitCode);
  return exitCode;
}

void CChildProcess::Kill() const {
  TerminateProcess(m_process.get(), 1);
  // Termination is only requested above; waiting makes sure that the process has ended.
  Wait();
}

std::optional<int> RunChildRole(int argc, char** argv) {
  if (argc != 4 || argv[1] != kRoleOption) return std::nullopt;
  return Roles().at(argv[2])(RkUtils::CStringUtils::Widen(argv[3], CP_ACP));
}

}  // namespace Support
