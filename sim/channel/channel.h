#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/channel/reply.h"
#include "sim/channel/request.h"
#include "sim/channel/trouble.h"

namespace Sim {

// Each request is handled on a thread of its own, so a cancel is seen while a page is still being sent.
// Responses nevertheless leave in the order of their requests.
using RequestHandler = std::function<void(const Request& request, IReply& reply)>;

// The scanner function of a simulated USB device: a named pipe with an HTTP server behind it, which any
// process may open by its path. As on USB, closing the path does not reset the device: what it has yet to
// send waits for whoever opens it next. Any thread may call it. Its destructor waits for the handlers, so
// declare it after everything that they use.
class CChannel {
public:
  // The device starts plugged in. Throws std::system_error when the pipe cannot be created.
  explicit CChannel(RequestHandler handler, std::wstring path = UniquePath());
  ~CChannel();

  static std::wstring UniquePath();
  const std::wstring& Path() const;

  // When several strikes choose one request, the one that was ordered first applies.
  void Strike(RequestFilter filter, Trouble trouble);
  void ClearTrouble();

  // Off the bus, open handles fail for good, the path cannot be opened and unsent responses are forgotten.
  void Unplug();
  void Plug();
  bool IsPlugged() const;
  // Lets a device tree follow. Unplugging is told before the host can notice it, plugging once the path
  // opens.
  void OnPlugChange(std::function<void(bool plugged)> observer);

  // Every request received, struck or not, oldest first.
  std::vector<Request> Requests() const;
  void ClearRequests();
  // Waits, in real time, until at least this many are on record.
  bool WaitForRequests(std::size_t count, DWORD milliseconds = 60000) const;

private:
  class CServer;
  std::unique_ptr<CServer> m_server;
};

}  // namespace Sim
