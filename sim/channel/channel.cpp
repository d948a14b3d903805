/*
 * Turns the bytes that the pipe receives into requests and starts an exchange, with a thread of
 * its own, for each. Every exchange gets the future of the one before it, which is how responses
 * keep the order of requests while handlers overlap. Plugging creates the pipe and starts a new
 * chain; unplugging closes the pipe and abandons the exchanges. One mutex guards the records and
 * the pipe pointer, and an outer one serialises plugging and the observer's calls.
 */
#include "sim/channel/channel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>

#include "sim/channel/bulkpipe.h"
#include "sim/channel/exchange.h"

namespace Sim {

// The channel's state, and the step from received bytes to running exchanges.
class CChannel::CServer {
public:
  CServer(RequestHandler requestHandler, std::wstring pipePath)
      : handler(std::move(requestHandler)), path(std::move(pipePath)) {}

  void Plug();
  void Unplug();

  const RequestHandler handler;
  const std::wstring path;

  // Taken before the other mutex, and never by the pipe's thread.
  std::recursive_mutex plugMutex;
  std::function<void(bool)> observer;

  std::mutex mutex;
  std::condition_variable requestArrived;
  std::shared_ptr<CBulkPipe> pipe;
  std::vector<std::pair<RequestFilter, Trouble>> strikes;
  std::vector<Request> requests;

private:
  void Receive(std::string& received);
  Trouble TroubleFor(const Request& request);

  std::shared_future<std::string> m_lastResponse;
  std::list<CExchange> m_exchanges;
};

void CChannel::CServer::Plug() {
  std::lock_guard plugLock(plugMutex);
  {
    std::lock_guard lock(mutex);
    if (pipe) return;
    // Created under the mutex, so that a request arriving at once waits in Receive until the
    // pointer is set.
    pipe = std::make_shared<CBulkPipe>(path, [this](std::string& received) { Receive(received); });
    m_lastResponse = {};
  }
  if (observer) observer(true);
}

void CChannel::CServer::Unplug() {
  std::lock_guard plugLock(plugMutex);
  std::unique_lock lock(mutex);
  // With the pointer cleared, Receive ignores further bytes and a second Unplug finds nothing to
  // do.
  const auto unplugged = std::exchange(pipe, nullptr);
  lock.unlock();
  if (!unplugged) return;

  if (observer) observer(false);
  // Close joins the pipe's thread, which may be waiting for the mutex in Receive, so the mutex
  // must be free here.
  unplugged->Close();
  lock.lock();
  for (auto& exchange : m_exchanges) exchange.Abandon();
}

void CChannel::CServer::Receive(std::string& received) {
  std::lock_guard lock(mutex);
  if (!pipe) return;
  while (auto request = TakeRequest(received)) {
    // Destroying an exchange joins its thread, so only finished ones go; a running one would block
    // the pipe's thread.
    m_exchanges.remove_if([](const CExchange& exchange) { return exchange.IsFinished(); });
    for (auto& exchange : m_exchanges) exchange.Supersede();

    requests.push_back(*request);
    const CExchange::Line line = {pipe, m_lastResponse, [this] { Unplug(); }};
    // The line carries the predecessor's future, and this exchange's own future then replaces it
    // for the next request.
    m_lastResponse = m_exchanges.emplace_back(handler, *request, TroubleFor(*request), line).Done();
    requestArrived.notify_all();
  }
}

Trouble CChannel::CServer::TroubleFor(const Request& request) {
  std::optional<Trouble> chosen;
  for (auto& [filter, trouble] : strikes) {
    if (!filter.method.empty() && filter.method != request.method) continue;
    if (!request.target.starts_with(filter.targetPrefix)) continue;
    // With skip 1 and count 2, the first matching request passes, the next two are struck and
    // later ones pass. A skip counts down even when an earlier strike has been chosen, but a count
    // is spent only by the strike that applies.
    if (filter.skip > 0) {
      --filter.skip;
    } else if (filter.count > 0 && !chosen) {
      --filter.count;
      chosen = trouble;
    }
  }
  return chosen.value_or(Trouble{});
}

CChannel::CChannel(RequestHandler handler, std::wstring path)
    : m_server(std::make_unique<CServer>(std::move(handler), std::move(path))) {
  Plug();
}

CChannel::~CChannel() {
  // The observer goes first, so it is not told of the unplugging that belongs to destruction.
  OnPlugChange(nullptr);
  Unplug();
}

std::wstring CChannel::UniquePath() {
  static std::atomic<unsigned> count;
  return L"\\\\.\\pipe\\corvane-sim-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++count);
}

const std::wstring& CChannel::Path() const {
  return m_server->path;
}

void CChannel::Strike(RequestFilter filter, Trouble trouble) {
  std::lock_guard lock(m_server->mutex);
  m_server->strikes.emplace_back(std::move(filter), std::move(trouble));
}

void CChannel::ClearTrouble() {
  std::lock_guard lock(m_server->mutex);
  m_server->strikes.clear();
}

void CChannel::Unplug() {
  m_server->Unplug();
}

void CChannel::Plug() {
  m_server->Plug();
}

bool CChannel::IsPlugged() const {
  std::lock_guard lock(m_server->mutex);
  return m_server->pipe != nullptr;
}

void CChannel::OnPlugChange(std::function<void(bool plugged)> observer) {
  std::lock_guard lock(m_server->plugMutex);
  m_server->observer = std::move(observer);
}

std::vector<Request> CChannel::Requests() const {
  std::lock_guard lock(m_server->mutex);
  return m_server->requests;
}

void CChannel::ClearRequests() {
  std::lock_guard lock(m_server->mutex);
  // Assigning a new vector releases the memory, which clear() would keep.
  m_server->requests = std::vector<Request>();
}

bool CChannel::WaitForRequests(std::size_t count, DWORD milliseconds) const {
  std::unique_lock lock(m_server->mutex);
  return m_server->requestArrived.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                           [&] { return m_server->requests.size() >= count; });
}

}  // namespace Sim
