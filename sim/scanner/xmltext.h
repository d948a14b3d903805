#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/channel/reply.h"

// As much XML as a scanner's firmware has: it writes by joining texts and reads plain elements.
namespace Sim::Xml {

// The content is XML already; Escape makes it so.
std::string Element(std::string_view name, std::string_view content);
std::string Element(std::string_view name, uint32_t number);
std::string Escape(std::string_view text);

// A whole document as a response. Every prefix that it uses is declared on its root.
Response Document(std::string_view root, std::string_view content);

struct Node {
  std::string name;  // Without its prefix.
  std::string text;
  std::vector<Node> children;

  // The text of the first child of that name, or nothing.
  std::string_view TextOf(std::string_view child) const;
  const Node* Find(std::string_view child) const;
};

// The root element, provided that the document is well formed and that its root is the one named, as in
// "scan:ScanSettings", in that prefix's namespace.
std::optional<Node> Parse(std::string_view document, std::string_view root);

}  // namespace Sim::Xml
