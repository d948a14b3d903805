#pragma once

#include <windows.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "foundation/utils/os/handle.h"

namespace Sim {

// The device's end of a pair of USB bulk endpoints, played by a named pipe. The pipe has no outward buffer
// and carries one transfer at a time, so a transfer is pending until the host has read it and no read spans
// two. Transfers outlast the host's handle, except the one that a talking host abandons by closing it. One
// thread of its own does all the I/O; any thread may call it.
class CBulkPipe {
public:
  // Gets everything received and not yet consumed, on the pipe's thread, and removes what it consumes.
  using Receiver = std::function<void(std::string& received)>;

  CBulkPipe(const std::wstring& path, Receiver receiver);
  ~CBulkPipe();

  // Queues a transfer, waiting while the queue is full. Both answer false once the pipe is closed.
  bool Send(std::string transfer);
  bool WaitUntilRead();
  // An empty string with the room of a finished transfer. Fresh memory for each would slow the channel down.
  std::string TakeSpare();
  // Breaks every open handle and removes the path. Not for the receiver to call.
  void Close();

private:
  // A host closes and reopens the path faster than a busy machine lets an instance listen again.
  static constexpr std::size_t kInstanceCount = 32;

  struct Operation {
    Operation();
    OVERLAPPED* Fresh();

    RkUtils::UniqueHandle event;
    OVERLAPPED overlapped = {};
  };

  struct Instance : Operation {
    RkUtils::UniqueHandle pipe;
    std::uint64_t connectionNumber = 0;  // Zero while it listens.
    bool inUse = false;                  // Bytes have moved, so it is more than a trial open.
    std::array<char, 4096> buffer;
    std::string received;
  };

  void Run();
  void Listen(Instance& instance);
  void OnSignalled(Instance& instance);
  void Accept(Instance& instance);
  void StartRead(Instance& instance);
  void HangUp(Instance& instance);
  void SetHost(Instance* host);
  void StartWrites();
  bool FinishOldestWrite();
  void OnWritten();
  void GiveUpWrites();
  void DropFirstTransfer();
  Operation& OldestWrite() { return m_writes[m_slicesFinished % m_writes.size()]; }

  const Receiver m_receiver;
  RkUtils::UniqueHandle m_wake;
  RkUtils::UniqueHandle m_never;  // Waited for in place of a write while there is none.

  // Only the pipe's thread touches these while it runs.
  std::array<Instance, kInstanceCount> m_instances;
  std::uint64_t m_connectionCount = 0;
  Instance* m_host = nullptr;  // The connection that transfers go to.
  // The first transfer of the queue goes out in slices, the next one waiting behind the one that is being
  // read.
  std::array<Operation, 2> m_writes;
  std::size_t m_slicesStarted = 0;
  std::size_t m_slicesFinished = 0;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::string> m_transfers;
  std::string m_spare;
  bool m_closed = false;

  std::thread m_thread;
};

}  // namespace Sim
