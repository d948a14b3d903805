#pragma once

#include <windows.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/system/importredirect.h"

namespace Sim {

// One entry of the class driver's pipe configuration.
struct UsbPipe {
  enum class Type : DWORD { Control, Isochronous, Bulk, Interrupt };

  WORD maximumPacketSize;
  BYTE endpointAddress;
  BYTE interval;
  Type type;
};

// The USB scanner class driver, as far as one module's DeviceIoControl sees it: a port that can be opened and
// that tells its pipes, tells their packet sizes and waits for an interrupt. The port is a named pipe and the
// wait a read from it, so overlapping and cancelling are the system's own. There is one at a time; any thread
// may call it.
class CClassDriver {
public:
  // The port is a path of the form \\.\pipe\name.
  CClassDriver(HMODULE module, std::wstring port);
  CClassDriver(const CClassDriver&) = delete;

  // There are two bulk pipes and an interrupt pipe to begin with.
  void SetPipes(std::vector<UsbPipe> pipes);
  // Waits, in real time, until the module has asked for an interrupt since this last returned true.
  bool WaitForListener(DWORD milliseconds) const;
  // Sends one packet to everybody who has the port open.
  void Interrupt();
  // Off the bus, open handles fail and the port cannot be opened.
  void SetPlugged(bool plugged);

private:
  using Handle = std::unique_ptr<void, decltype(&CloseHandle)>;

  static BOOL WINAPI Control(HANDLE device, DWORD code, void* input, DWORD inputBytes, void* output,
                             DWORD outputBytes, DWORD* returned, OVERLAPPED* overlapped);

  bool IsPort(HANDLE device) const;
  DWORD PacketSize(UsbPipe::Type type, bool towardsHost) const;
  std::vector<DWORD> Answer(DWORD code) const;
  void Listen();

  static inline CClassDriver* s_instance = nullptr;

  const std::wstring m_port;
  const Handle m_listening{CreateEventW(nullptr, FALSE, FALSE, nullptr), &CloseHandle};
  mutable std::mutex m_mutex;
  std::vector<UsbPipe> m_pipes;
  bool m_plugged = true;
  std::vector<Handle> m_instances;
  const CImportRedirect m_redirect;
};

}  // namespace Sim
