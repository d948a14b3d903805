#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "foundation/utils/deadlinetimer.h"
#include "foundation/utils/os/handle.h"
#include "foundation/utils/progress.h"

namespace RkIOStack {

// Keeps the event of one transfer for the next: making and closing one costs more than a small read does. It
// belongs to a connection, and any thread may call it.
class CSpareEvent {
public:
  ~CSpareEvent() { Keep({}); }

  // The kept event or a new one; none when the system has none to give.
  RkUtils::UniqueHandle Take();
  void Keep(RkUtils::UniqueHandle event);

private:
  std::atomic<HANDLE> m_event = nullptr;
};

// One read or write on a device: waited for in slices, given up at a deadline or on the reporter's word, and
// never left pending. It lives on the stack of the thread that transfers.
class COverlappedTransfer {
public:
  // All that tells reading from writing.
  struct Direction {
    BOOL (*start)(HANDLE device, void* buffer, DWORD size, DWORD* count, OVERLAPPED* overlapped);
    const wchar_t* call;
    const wchar_t* immediateSuccess;
    const wchar_t* laterSuccess;
    uint32_t failureFlags;
    DWORD shortestSlice;
    DWORD pauseBeforeCancel;
  };

  static const Direction kRead;
  static const Direction kWrite;

  COverlappedTransfer(const Direction& direction, HANDLE device, ULONG timeout, ULONG waitInterval,
                      RkUtils::IProgressSink& progress);

  HRESULT Run(void* buffer, ULONG size, CSpareEvent& spareEvent);
  ULONG Count() const { return m_count; }
  // The system refused to start it, which is how a device that has gone shows.
  bool WasRefused() const { return m_refused; }

private:
  HRESULT Issue(void* buffer, ULONG size);
  HRESULT Await();
  HRESULT WaitOneSlice();
  bool FetchResult();
  bool Cancel();

  const Direction& m_direction;
  const HANDLE m_device;
  const RkUtils::CDeadlineTimer m_deadline;
  const ULONG m_waitInterval;
  RkUtils::IProgressSink& m_progress;
  OVERLAPPED m_overlapped = {};
  ULONG m_count = 0;
  bool m_pending = false;
  bool m_refused = false;
};

}  // namespace RkIOStack
