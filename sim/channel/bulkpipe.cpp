/*
 * Serves many instances of one named pipe from a single thread, which waits on an event per
 * instance, one for the oldest write and one that wakes it. Send queues a transfer under the
 * mutex; the thread writes it in slices to the connection chosen as host and drops it once it is
 * read. Bytes from any connection go to the receiver on that same thread. Connections and slice
 * counters belong to the thread alone, so just the queue, the spare string and the closed flag
 * need the mutex.
 */
#include "sim/channel/bulkpipe.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace Sim {
namespace {

constexpr std::size_t kQueueLength = 2;
// Wine carries longer writes at a fraction of the speed.
constexpr std::size_t kSliceSize = 128 * 1024;
constexpr DWORD kInwardBufferSize = 64 * 1024;

RkUtils::UniqueHandle Own(HANDLE handle) {
  // CreateEventW reports failure with null and CreateNamedPipeW with INVALID_HANDLE_VALUE, so both
  // are tested.
  if (!handle || handle == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), "simulated channel");
  }
  return RkUtils::UniqueHandle(handle);
}

RkUtils::UniqueHandle NewEvent(bool manualReset) {
  return Own(CreateEventW(nullptr, manualReset, FALSE, nullptr));
}

// An operation that completes at once signals its event just as a pending one does, so the loop
// treats both alike.
bool Started(BOOL result) {
  return result || GetLastError() == ERROR_IO_PENDING;
}

}  // namespace

CBulkPipe::Operation::Operation() : event(NewEvent(true)) {}

OVERLAPPED* CBulkPipe::Operation::Fresh() {
  overlapped = {};
  overlapped.hEvent = event.get();
  return &overlapped;
}

CBulkPipe::CBulkPipe(const std::wstring& path, Receiver receiver)
    : m_receiver(std::move(receiver)), m_wake(NewEvent(false)), m_never(NewEvent(true)) {
  for (auto& instance : m_instances) {
    instance.pipe =
        Own(CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE,
                             PIPE_UNLIMITED_INSTANCES, 0, kInwardBufferSize, 0, nullptr));
  }
  // The thread starts last, because it uses the instances at once.
  m_thread = std::thread(&CBulkPipe::Run, this);
}

CBulkPipe::~CBulkPipe() {
  Close();
}

bool CBulkPipe::Send(std::string transfer) {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return m_closed || m_transfers.size() < kQueueLength; });
  if (m_closed) return false;
  m_transfers.push_back(std::move(transfer));
  // Only a transfer that enters an empty queue needs the wake. Later ones are found when the
  // thread drops the one before them. An empty transfer would start no write and never leave the
  // queue, so a caller must pass at least one byte.
  if (m_transfers.size() == 1) SetEvent(m_wake.get());
  return true;
}

bool CBulkPipe::WaitUntilRead() {
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return m_closed || m_transfers.empty(); });
  return !m_closed;
}

std::string CBulkPipe::TakeSpare() {
  std::lock_guard lock(m_mutex);
  return std::exchange(m_spare, {});
}

void CBulkPipe::Close() {
  {
    std::lock_guard lock(m_mutex);
    if (std::exchange(m_closed, true)) return;
  }
  m_changed.notify_all();
  SetEvent(m_wake.get());
  m_thread.join();
}

void CBulkPipe::Run() {
  // The wait returns the lowest signalled index, so a finished write is counted before a failed
  // read reports that the host has left. With 32 instances there are 34 handles, within the 64
  // that one wait allows.
  constexpr DWORD kWritten = 0, kWake = 1, kFirstInstance = 2;
  std::vector<HANDLE> events = {nullptr, m_wake.get()};
  for (auto& instance : m_instances) {
    events.push_back(instance.event.get());
    Listen(instance);
  }

  for (;;) {
    events[kWritten] = m_slicesFinished < m_slicesStarted ? OldestWrite().event.get() : m_never.get();
    const DWORD index =
        WaitForMultipleObjects(static_cast<DWORD>(events.size()), events.data(), FALSE, INFINITE);
    if (index == kWritten) {
      OnWritten();
    } else if (index != kWake) {
      OnSignalled(m_instances.at(index - kFirstInstance));
    } else if (std::lock_guard lock(m_mutex); m_closed) {
      break;
    }
    StartWrites();
  }

  SetHost(nullptr);
  for (auto& instance : m_instances) {
    // CancelIo reaches only what the calling thread started, so this has to run here. The system
    // may use the buffer and the OVERLAPPED until the event is signalled, hence the wait before
    // the pipe closes.
    CancelIo(instance.pipe.get());
    WaitForSingleObject(instance.event.get(), INFINITE);
    instance.pipe.reset();
  }
}

void CBulkPipe::Listen(Instance& instance) {
  // It fails when a host has already connected, and perhaps left again; reading tells which.
  if (!Started(ConnectNamedPipe(instance.pipe.get(), instance.Fresh()))) Accept(instance);
}

void CBulkPipe::OnSignalled(Instance& instance) {
  if (instance.connectionNumber == 0) return Accept(instance);

  DWORD count = 0;
  if (!GetOverlappedResult(instance.pipe.get(), &instance.overlapped, &count, FALSE)) return HangUp(instance);
  SetHost(&instance);
  instance.inUse = true;
  instance.received.append(instance.buffer.data(), count);
  m_receiver(instance.received);
  StartRead(instance);
}

void CBulkPipe::Accept(Instance& instance) {
  instance.connectionNumber = ++m_connectionCount;
  // The newest connection gets the transfers unless bytes have already moved on the current one.
  if (!m_host || !m_host->inUse) SetHost(&instance);
  StartRead(instance);
}

void CBulkPipe::StartRead(Instance& instance) {
  const auto size = static_cast<DWORD>(instance.buffer.size());
  if (!Started(ReadFile(instance.pipe.get(), instance.buffer.data(), size, nullptr, &instance.overlapped))) {
    HangUp(instance);
  }
}

void CBulkPipe::HangUp(Instance& instance) {
  // Zeroed first, so that the search for the newest connection passes this one over. inUse is
  // cleared only after SetHost, since GiveUpWrites reads it to decide whether the transfer is
  // lost.
  instance.connectionNumber = 0;
  if (m_host == &instance) {
    auto& newest = *std::ranges::max_element(m_instances, {}, &Instance::connectionNumber);
    SetHost(newest.connectionNumber != 0 ? &newest : nullptr);
  }
  instance.inUse = false;
  instance.received.clear();
  instance.received.shrink_to_fit();
  DisconnectNamedPipe(instance.pipe.get());
  Listen(instance);
}

void CBulkPipe::SetHost(Instance* host) {
  if (host != m_host) GiveUpWrites();
  m_host = host;
}

void CBulkPipe::StartWrites() {
  std::unique_lock lock(m_mutex);
  if (!m_host || m_transfers.empty()) return;
  // The view outlives the lock because only this thread removes transfers, and appending to a
  // deque leaves its elements in place.
  const std::string_view transfer = m_transfers.front();
  lock.unlock();

  // A transfer of 300 KiB makes slices of 128, 128 and 44 KiB. Two are pending at most, and the
  // third reuses the first operation once that has finished.
  while (m_slicesStarted - m_slicesFinished < m_writes.size() &&
         m_slicesStarted * kSliceSize < transfer.size()) {
    const auto slice = transfer.substr(m_slicesStarted * kSliceSize, kSliceSize);
    OVERLAPPED* overlapped = m_writes[m_slicesStarted % m_writes.size()].Fresh();
    // A failure means that the host has left, which its read is about to say.
    if (!Started(WriteFile(m_host->pipe.get(), slice.data(), DWORD(slice.size()), nullptr, overlapped))) {
      return;
    }
    ++m_slicesStarted;
  }
}

bool CBulkPipe::FinishOldestWrite() {
  DWORD count = 0;
  // Without an outward buffer a write succeeds only when the host has read it, so success marks
  // the host as in use.
  const bool read = GetOverlappedResult(m_host->pipe.get(), &OldestWrite().overlapped, &count, TRUE);
  ++m_slicesFinished;
  m_host->inUse |= read;
  return read;
}

void CBulkPipe::OnWritten() {
  if (!FinishOldestWrite()) return GiveUpWrites();
  std::unique_lock lock(m_mutex);
  const bool whole = m_slicesFinished * kSliceSize >= m_transfers.front().size();
  lock.unlock();
  if (whole) DropFirstTransfer();
}

// A host that only tried the path has read nothing, so the transfer waits for the next one.
void CBulkPipe::GiveUpWrites() {
  // This also covers the case of no host, in which no slice can have started.
  if (m_slicesStarted == 0) return;
  while (m_slicesFinished < m_slicesStarted) {
    CancelIoEx(m_host->pipe.get(), &OldestWrite().overlapped);
    FinishOldestWrite();
  }
  m_slicesStarted = m_slicesFinished = 0;
  // A write may complete before its cancellation takes hold, and then the host counts as in use.
  // Otherwise the transfer stays first and starts again from slice 0.
  if (m_host->inUse) DropFirstTransfer();
}

void CBulkPipe::DropFirstTransfer() {
  m_slicesStarted = m_slicesFinished = 0;
  std::lock_guard lock(m_mutex);
  m_spare = std::move(m_transfers.front());
  // Clearing keeps the capacity, which is what TakeSpare hands out.
  m_spare.clear();
  m_transfers.pop_front();
  m_changed.notify_all();
}

}  // namespace Sim
