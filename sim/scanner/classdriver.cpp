/*
 * Answers the DeviceIoControl calls that a module makes on the port and hands those on other
 * handles to the system. Behind the port stands a set of named pipe instances that Listen keeps
 * filled up. A wait for an interrupt becomes a read at the client's end, and Interrupt ends it by
 * writing to the instances. m_mutex guards the pipes, the plugged flag and the instances; apart
 * from the constructor, callers of Listen, Answer and PacketSize must hold it.
 */
#include "sim/scanner/classdriver.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "sim/system/fastclock.h"
#include "sim/system/systemfunction.h"

namespace Sim {
namespace {

constexpr DWORD kWaitOnDeviceEvent = 0x80002008;
constexpr DWORD kGetChannelAlignment = 0x80002014;
constexpr DWORD kGetPipeConfiguration = 0x80002028;

constexpr size_t kPipesInConfiguration = 8;
constexpr BYTE kTowardsHost = 0x80;
constexpr size_t kPortInstances = 16;
constexpr DWORD kPortBufferBytes = 4096;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

CClassDriver::CClassDriver(HMODULE module, std::wstring port)
    : m_port(std::move(port)),
      m_pipes{{512, kTowardsHost | 1, 0, UsbPipe::Type::Bulk},
              {512, 2, 0, UsbPipe::Type::Bulk},
              {8, kTowardsHost | 3, 10, UsbPipe::Type::Interrupt}},
      m_redirect(SIM_REPLACE(module, DeviceIoControl, Control)) {
  // Control is static and has no object of its own, so it finds the driver through this pointer.
  s_instance = this;
  Listen();
}

void CClassDriver::SetPipes(std::vector<UsbPipe> pipes) {
  const std::lock_guard lock(m_mutex);
  m_pipes = std::move(pipes);
}

bool CClassDriver::WaitForListener(DWORD milliseconds) const {
  // The event resets itself when a wait succeeds, so several requests made before one call count
  // as one.
  return Real::WaitForSingleObject(m_listening.get(), milliseconds) == WAIT_OBJECT_0;
}

void CClassDriver::Interrupt() {
  const std::lock_guard lock(m_mutex);
  // The packet fills the interrupt pipe's maximum size, 8 bytes of value 1 with the initial pipes.
  const std::vector<BYTE> packet(PacketSize(UsbPipe::Type::Interrupt, true), 1);
  DWORD written = 0;
  for (const Handle& instance : m_instances) {
    // A write to an instance that nobody has opened fails, and that result is ignored.
    WriteFile(instance.get(), packet.data(), DWORD(packet.size()), &written, nullptr);
  }
}

void CClassDriver::SetPlugged(bool plugged) {
  const std::lock_guard lock(m_mutex);
  m_plugged = plugged;
  // Closing the server ends breaks the handles that clients hold. Listen then creates nothing
  // until the port is plugged in again.
  if (!plugged) m_instances.clear();
  Listen();
}

BOOL CClassDriver::Control(HANDLE device, DWORD code, void* input, DWORD inputBytes, void* output,
                           DWORD outputBytes, DWORD* returned, OVERLAPPED* overlapped) {
  static const auto system = SIM_SYSTEM_FUNCTION(L"kernel32.dll", DeviceIoControl);
  CClassDriver& driver = *s_instance;
  if (!driver.IsPort(device)) {
    return system(device, code, input, inputBytes, output, outputBytes, returned, overlapped);
  }

  std::unique_lock lock(driver.m_mutex);
  driver.Listen();
  const std::vector<DWORD> answer = driver.Answer(code);
  // The read below may block until Interrupt writes, and Interrupt needs this lock.
  lock.unlock();

  if (code == kWaitOnDeviceEvent) {
    // An interrupt sent between this signal and the read is not lost, since the packet waits in
    // the pipe's buffer.
    SetEvent(driver.m_listening.get());
    return ReadFile(device, output, outputBytes, returned, overlapped);
  }
  if (answer.empty()) return Fail(ERROR_NOT_SUPPORTED);
  const auto bytes = DWORD(answer.size() * sizeof(DWORD));
  // The size is checked before anything is copied: the pipe configuration needs 68 bytes, the
  // alignment 12.
  if (outputBytes < bytes || !returned) return Fail(ERROR_INVALID_PARAMETER);
  std::memcpy(output, answer.data(), bytes);
  *returned = bytes;
  return TRUE;
}

bool CClassDriver::IsPort(HANDLE device) const {
  // Laid out like FILE_NAME_INFO, but with room for a whole name.
  struct {
    DWORD bytes;
    wchar_t name[MAX_PATH];
  } file{};
  // The system reports the name without the leading part of the pipe path, so only the end of
  // m_port is compared. The length comes in bytes, hence the division.
  return GetFileInformationByHandleEx(device, FileNameInfo, &file, sizeof(file)) &&
         m_port.ends_with(std::wstring_view(file.name, file.bytes / sizeof(wchar_t)));
}

DWORD CClassDriver::PacketSize(UsbPipe::Type type, bool towardsHost) const {
  const auto pipe = std::ranges::find_if(m_pipes, [&](const UsbPipe& each) {
    return each.type == type && bool(each.endpointAddress & kTowardsHost) == towardsHost;
  });
  // A missing pipe is reported as size 0 and not as an error.
  return pipe == m_pipes.end() ? 0 : pipe->maximumPacketSize;
}

std::vector<DWORD> CClassDriver::Answer(DWORD code) const {
  if (code == kGetChannelAlignment) {
    return {PacketSize(UsbPipe::Type::Interrupt, true), PacketSize(UsbPipe::Type::Bulk, true),
            PacketSize(UsbPipe::Type::Bulk, false)};
  }
  if (code != kGetPipeConfiguration) return {};

  std::vector<DWORD> configuration{DWORD(m_pipes.size())};
  for (const UsbPipe& pipe : m_pipes) {
    // Size, address and interval share one DWORD: the initial interrupt pipe, 8 bytes at 0x83 with
    // interval 10, gives 0x0A830008.
    configuration.push_back(pipe.maximumPacketSize | pipe.endpointAddress << 16 | DWORD(pipe.interval) << 24);
    configuration.push_back(DWORD(pipe.type));
  }
  // Unused entries are zero: three pipes fill 7 of the 17 values.
  configuration.resize(1 + 2 * kPipesInConfiguration);
  return configuration;
}

// An instance of a named pipe serves one opening. Replacing the spent ones at every control keeps enough of
// them ready without a thread.
void CClassDriver::Listen() {
  std::erase_if(m_instances, [](const Handle& instance) {
    // A broken pipe means that the client has closed its end. An instance still waiting to be
    // opened fails with another error and is kept.
    return !PeekNamedPipe(instance.get(), nullptr, 0, nullptr, nullptr, nullptr) &&
           GetLastError() == ERROR_BROKEN_PIPE;
  });
  while (m_plugged && m_instances.size() < kPortInstances) {
    // Clients can open an instance as soon as it exists, so no ConnectNamedPipe call is needed.
    const HANDLE instance = CreateNamedPipeW(m_port.c_str(), PIPE_ACCESS_DUPLEX, PIPE_NOWAIT,
                                             PIPE_UNLIMITED_INSTANCES, kPortBufferBytes, 0, 0, nullptr);
    if (instance == INVALID_HANDLE_VALUE) {
      throw std::system_error(int(GetLastError()), std::system_category(), "creating the scanner's port");
    }
    m_instances.emplace_back(instance, &CloseHandle);
  }
}

}  // namespace Sim
