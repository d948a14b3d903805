#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "iostack/ideviceconnection.h"

namespace Support {

// A connection that plays from memory and never waits, for what a pipe cannot be made to do exactly. It lives
// on its user's stack, whatever references are counted, and belongs to one thread. The fuzzer uses it too.
class CScriptedConnection final : public RkIOStack::IDeviceConnection {
public:
  // What the device has to say now, and what it adds after each request.
  std::string unread;
  std::deque<std::string> answers;
  // What it says over and over once it has said all that.
  std::string refrain;
  // The most that the next read gets.
  std::function<size_t()> pieceSize = [] { return SIZE_MAX; };
  HRESULT resultWhenDry = IOError_Timeout;

  HRESULT openResult = S_OK;
  HRESULT writeResult = S_OK;
  ULONG writeLimit = 0xFFFFFFFF;
  const wchar_t* address = nullptr;
  const wchar_t* port = nullptr;
  const wchar_t* serviceAddress = nullptr;
  std::function<HRESULT(RkIOStack::IHTTPClient*)> ownHTTP;

  // What a read asked for, where it was to put it, and how much the device still had to say.
  struct Read {
    ULONG size;
    const char* destination;
    size_t unread;
  };

  int sessions = 0;
  std::vector<std::string> writes;
  std::vector<Read> reads;
  std::vector<ULONG> timeoutsWaitedOut;

  HRESULT Open(RkUtils::IProgressSink*) override {
    if (openResult == S_OK) ++sessions;
    return openResult;
  }
  bool IsOpen() override { return sessions > 0; }
  HRESULT Close() override { return --sessions, S_OK; }

  HRESULT Read(void* buffer, ULONG size, ULONG* count, RkUtils::IProgressSink* progress) override {
    return ReadWithin(GetReadTimeout(), buffer, size, count, progress);
  }
  HRESULT ReadWithin(ULONG timeout, void* buffer, ULONG size, ULONG* count,
                     RkUtils::IProgressSink*) override {
    if (unread.empty()) unread = refrain;
    reads.push_back({size, static_cast<const char*>(buffer), unread.size()});
    *count = ULONG(unread.copy(static_cast<char*>(buffer), std::min<size_t>(size, pieceSize())));
    unread.erase(0, *count);
    if (*count > 0) return S_OK;
    timeoutsWaitedOut.push_back(timeout);
    return resultWhenDry;
  }
  HRESULT Write(const void* buffer, ULONG size, ULONG* count, RkUtils::IProgressSink*) override {
    *count = writeResult == S_OK ? std::min(size, writeLimit) : 0;
    writes.emplace_back(static_cast<const char*>(buffer), *count);
    return writeResult;
  }
  void UnlockWrite() override {
    if (answers.empty()) return;
    unread += answers.front();
    answers.pop_front();
  }

  bool HandlesHTTP() const override { return bool(ownHTTP); }
  HRESULT Navigate(RkIOStack::IHTTPNavigateParams*, RkIOStack::IHTTPClient* client,
                   RkUtils::IProgressSink*) override {
    return ownHTTP(client);
  }
  const wchar_t* GetAddress() const override { return address; }
  const wchar_t* GetPort() const override { return port; }
  const wchar_t* GetServiceAddress() const override { return serviceAddress; }
  ULONG GetReadTimeout() const override { return 8000; }

private:
  RefPtr<IDeviceConnection> Clone() override { return nullptr; }
  HRESULT Initialize(RkDeviceManager::IDevice*, const RkDeviceManager::DeviceFunctionTypes&) override {
    return IOError_Fail;
  }
  HRESULT InitializeFromAddress(std::wstring_view) override { return IOError_Fail; }
  HRESULT LockRead(RkUtils::IProgressSink*) override { return S_OK; }
  void UnlockRead() override {}
  void LockWrite() override {}
  ULONG GetConnectionType() const override { return 0; }
  ULONG GetOpenTimeout() const override { return 0; }
  void SetOpenTimeout(ULONG) override {}
  void SetReadTimeout(ULONG) override {}
  ULONG GetWriteTimeout() const override { return 0; }
  void SetWriteTimeout(ULONG) override {}
  ULONG GetReadWaitInterval() const override { return 0; }
  void SetReadWaitInterval(ULONG) override {}
  ULONG GetWriteWaitInterval() const override { return 0; }
  void SetWriteWaitInterval(ULONG) override {}

  ULONG Release() noexcept override { return 1; }
  ULONG Dispose() noexcept override { return 1; }
  ULONG Retain() noexcept override { return 1; }
  ULONG AddRef() noexcept override { return 1; }
  void SetKeepAlive(bool) noexcept override {}
  bool IsKeepAlive() const noexcept override { return true; }
};

}  // namespace Support
