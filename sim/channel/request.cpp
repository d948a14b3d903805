#include "sim/channel/request.h"

#include <cstdlib>
#include <cstring>

namespace Sim {
namespace {

// Removes and returns what stands before the separator, or everything when there is none.
std::string_view TakeUntil(std::string_view& text, std::string_view separator) {
  const auto end = text.find(separator);
  const auto taken = text.substr(0, end);
  text.remove_prefix(end == text.npos ? text.size() : end + separator.size());
  return taken;
}

}  // namespace

std::string Request::Path() const {
  return target.substr(0, target.find('?'));
}

std::optional<std::string> Request::Query(std::string_view name) const {
  std::string_view pairs = target;
  TakeUntil(pairs, "?");
  while (!pairs.empty()) {
    auto pair = TakeUntil(pairs, "&");
    if (TakeUntil(pair, "=") == name) return std::string(pair);
  }
  return std::nullopt;
}

std::optional<std::string> Request::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key.size() == name.size() && _strnicmp(key.data(), name.data(), name.size()) == 0) return value;
  }
  return std::nullopt;
}

std::optional<Request> TakeRequest(std::string& received) {
  const auto blankLine = received.find("\r\n\r\n");
  if (blankLine == received.npos) return std::nullopt;

  Request request;
  request.head = received.substr(0, blankLine + 4);
  auto lines = std::string_view(received).substr(0, blankLine);
  auto requestLine = TakeUntil(lines, "\r\n");
  request.method = TakeUntil(requestLine, " ");
  request.target = TakeUntil(requestLine, " ");
  while (!lines.empty()) {
    auto line = TakeUntil(lines, "\r\n");
    const auto name = TakeUntil(line, ": ");
    request.headers.emplace_back(name, line);
  }

  const auto length = std::strtoull(request.Header("Content-Length").value_or("0").c_str(), nullptr, 10);
  if (received.size() - request.head.size() < length) return std::nullopt;
  request.body = received.substr(request.head.size(), length);
  received.erase(0, request.head.size() + length);
  return request;
}

}  // namespace Sim
