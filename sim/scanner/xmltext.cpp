#include "sim/scanner/xmltext.h"

#include <algorithm>
#include <map>

namespace Sim::Xml {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

const std::map<std::string, std::string, std::less<>> kNamespacePaths = {
    {"dd", "dictionaries/1.0/"},
    {"dd3", "dictionaries/2009/04/06"},
    {"ev", "vesk/events/2007/09/16"},
    {"jobs", "vesk/jobs/2009/04/30"},
    {"scan", "qel/scan/2008/08/19"},
    {"scantype", "vesk/scantype/2008/03/17"},
    {"vesk", "vesk/2007/09/21"},
    {"wus", "qel/walkupscan/2009/09/21"},
    {"wus2", "vesk/walkupscan/2010/09/28"},
};

constexpr std::pair<std::string_view, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};

std::string QuotedNamespace(std::string_view prefix) {
  return "\"" CORVANE_SCHEMA_SITE "/schemas/imaging/con/" + kNamespacePaths.find(prefix)->second + '"';
}

std::string_view LocalName(std::string_view name) {
  return name.substr(name.find(':') + 1);
}

std::string Unescape(std::string_view text) {
  std::string plain;
  while (!text.empty()) {
    const auto entity =
        std::ranges::find_if(kEntities, [&](auto& each) { return text.starts_with(each.first); });
    const bool found = entity != std::end(kEntities);
    plain += found ? entity->second : text.front();
    text.remove_prefix(found ? entity->first.size() : 1);
  }
  return plain;
}

// Removes the next tag and gives what stands between its brackets; the text before it goes to `node`.
std::optional<std::string_view> TakeTag(std::string_view& rest, Node& node) {
  const size_t open = rest.find('<'), close = rest.find('>', open);
  if (close == rest.npos || close == open + 1) return std::nullopt;
  node.text += Unescape(rest.substr(0, open));
  const std::string_view tag = rest.substr(open + 1, close - open - 1);
  rest.remove_prefix(close + 1);
  return tag;
}

std::string_view NameIn(std::string_view tag) {
  return tag.substr(0, std::min(tag.find_first_of(kBlanks), tag.find('/')));
}

std::optional<Node> TakeElement(std::string_view startTag, std::string_view& rest) {
  const std::string_view name = NameIn(startTag);
  Node node{std::string(LocalName(name)), {}, {}};
  if (startTag.ends_with('/')) return node;

  while (const auto tag = TakeTag(rest, node)) {
    if (tag->starts_with('/')) return tag->substr(1) == name ? std::optional(node) : std::nullopt;
    std::optional<Node> child = TakeElement(*tag, rest);
    if (!child) break;
    node.children.push_back(std::move(*child));
  }
  return std::nullopt;
}

}  // namespace

std::string Element(std::string_view name, std::string_view content) {
  return "<" + std::string(name) + ">" + std::string(content) + "</" + std::string(name) + ">\n";
}

std::string Element(std::string_view name, uint32_t number) {
  return Element(name, std::to_string(number));
}

std::string Escape(std::string_view text) {
  std::string escaped;
  for (const char character : text) {
    const auto entity = std::ranges::find(kEntities, character, &std::pair<std::string_view, char>::second);
    escaped += entity != std::end(kEntities) ? entity->first : std::string_view(&character, 1);
  }
  return escaped;
}

Response Document(std::string_view root, std::string_view content) {
  std::string element = Element(root, "\n" + std::string(content));
  std::string declarations;
  for (const auto& [prefix, path] : kNamespacePaths) {
    if (element.find("<" + prefix + ":") != element.npos) {
      declarations += " xmlns:" + prefix + "=" + QuotedNamespace(prefix);
    }
  }
  element.insert(1 + root.size(), declarations);
  return {.headers = {{"Content-Type", "text/xml"}},
          .body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + element};
}

const Node* Node::Find(std::string_view child) const {
  const auto found = std::ranges::find(children, child, &Node::name);
  return found == children.end() ? nullptr : &*found;
}

std::string_view Node::TextOf(std::string_view child) const {
  const Node* node = Find(child);
  return node ? node->text : std::string_view();
}

std::optional<Node> Parse(std::string_view document, std::string_view root) {
  Node prologue;
  std::optional<std::string_view> tag = TakeTag(document, prologue);
  if (tag && tag->starts_with('?')) tag = TakeTag(document, prologue);
  if (!tag || LocalName(NameIn(*tag)) != LocalName(root)) return std::nullopt;

  const size_t colon = NameIn(*tag).find(':');
  const std::string attribute = colon == tag->npos ? "xmlns" : "xmlns:" + std::string(tag->substr(0, colon));
  if (tag->find(attribute + "=" + QuotedNamespace(root.substr(0, root.find(':')))) == tag->npos) {
    return std::nullopt;
  }
  return TakeElement(*tag, document);
}

}  // namespace Sim::Xml
