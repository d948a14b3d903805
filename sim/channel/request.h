#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Sim {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One HTTP request as the device received it.
struct Request {
  std::string method;
  std::string target;  // The path and the query.
  Headers headers;     // In the order of arrival.
  std::string head;    // Every byte up to and including the blank line.
  std::string body;

  std::string Path() const;
  // The value of one "name=value" pair of the query.
  std::optional<std::string> Query(std::string_view name) const;
  // Names match in any case.
  std::optional<std::string> Header(std::string_view name) const;
};

// Removes the first request from the bytes received so far, once all of it is there.
std::optional<Request> TakeRequest(std::string& received);

}  // namespace Sim
