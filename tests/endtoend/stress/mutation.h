#pragma once

#include <random>
#include <string>

namespace Support {

struct Mutation {
  std::string description;
  // The answer may still be one that a scanner could give, or its pixels have changed. Nothing on the wire
  // lets a driver know, so what it delivers cannot be held against it.
  bool isCredible = false;
};

// Changes an answer of the scanner in one place. A document keeps a Content-Length that fits it.
Mutation Mutate(std::string& answer, std::mt19937& random);

}  // namespace Support
