/*
 * Damages one HTTP answer at random and describes the damage. Mutate decides whether the header, a
 * document or a page is hit, and the helpers edit the text in place and return a description with
 * a flag for whether the result is still credible. A changed document gets a matching
 * Content-Length, so that it reaches the code that reads it instead of failing in the HTTP layer.
 */
#include "tests/endtoend/stress/mutation.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace Support {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthHeader = "Content-Length: ";
constexpr const char* kDigits = "0123456789";

constexpr char kJunk[] = {'\0', '\xFF', '<', '&', '%', '"', 'x'};
// Texts that do not fit a number or a state. 4294967296 is one more than 32 bits can hold.
constexpr const char* kNonsense[] = {"", "-1", "3x", "4294967296", "99999999999999999999", "%s%n", "<a/>"};
// Valid numbers around the limits of common types: 65536 no longer fits 16 bits, 2147483648 is too
// large for a signed 32-bit value, and 4294967295 is the largest unsigned one.
constexpr const char* kNumbers[] = {"0", "1", "2", "7", "65536", "2147483648", "4294967295"};
constexpr const char* kStates[] = {
    "Processing", "Completed", "Canceled",        "ProcessingError",  "Blocked",         "PreparingScan",
    "Uploading",  "Empty",     "UploadCompleted", "CanceledByDevice", "BusyWithScanJob", "AdfError"};

auto Pick(const auto& choices, std::mt19937& random) {
  // The choices must not be empty, or the remainder would divide by zero.
  return choices[random() % std::size(choices)];
}

// An element that has no children.
struct Leaf {
  // Offsets into the document, with the ends exclusive. For <a>xy</a> at the beginning they are 0,
  // 3, 5 and 9.
  size_t start, textStart, textEnd, end;
};

std::vector<Leaf> LeavesOf(std::string_view document) {
  std::vector<Leaf> leaves;
  for (size_t close = 0; (close = document.find("</", close + 1)) != document.npos;) {
    const size_t open = document.rfind('<', close - 1);
    // The nearest tag before this closing tag is itself a closing tag, so the element has
    // children. In <b><a>1</a></b> only a is a leaf.
    if (document[open + 1] == '/') continue;
    leaves.push_back({open, document.find('>', open) + 1, close, document.find('>', close) + 1});
  }
  return leaves;
}

Mutation Replace(std::string& text, size_t start, size_t end, std::string_view with, bool isCredible) {
  // Shows up to 30 characters of context. The minimum keeps the unsigned subtraction from wrapping
  // near the beginning of the text.
  const size_t shownFrom = start - std::min<size_t>(start, 30);
  const std::string description = "after \"" + text.substr(shownFrom, start - shownFrom) + "\", \"" +
                                  text.substr(start, std::min<size_t>(end - start, 80)) + "\" becomes \"" +
                                  std::string(with) + "\"";
  // Comes after the description, which quotes the text that is lost here.
  text.replace(start, end - start, with);
  return {description, isCredible};
}

// Cuts, repeats or overwrites something that starts before `limit`.
Mutation MutateBytes(std::string& text, size_t limit, bool holdsPixels, std::mt19937& random) {
  const size_t start = random() % limit;
  // Takes 1 to 40 bytes, fewer at the end of the text.
  const size_t end = std::min<size_t>(start + 1 + random() % 40, text.size());
  switch (random() % 4) {
    case 0: return Replace(text, start, text.size(), "", false);
    case 1: return Replace(text, start, end, "", true);
    case 2: return Replace(text, start, start, text.substr(start, end - start), true);
    default: return Replace(text, start, start + 1, std::string(1, Pick(kJunk, random)), holdsPixels);
  }
}

Mutation MutateDocument(std::string& document, std::mt19937& random) {
  const std::vector<Leaf> leaves = LeavesOf(document);
  const Leaf leaf = Pick(leaves, random);
  // True when the digits run up to the closing tag, which also holds for an empty element.
  const bool isNumber = document.find_first_not_of(kDigits, leaf.textStart) == leaf.textEnd;
  switch (random() % 4) {
    case 0: return MutateBytes(document, document.size(), false, random);
    case 1: return Replace(document, leaf.start, leaf.end, "", false);
    case 2: return Replace(document, leaf.textStart, leaf.textEnd, Pick(kNonsense, random), false);
    default:
      // A number is replaced by a number and other text by a state, so the document stays well
      // formed and plausible.
      return Replace(document, leaf.textStart, leaf.textEnd,
                     isNumber ? Pick(kNumbers, random) : Pick(kStates, random), true);
  }
}

// A JPEG stream says what it is in its first few hundred bytes, so half of the changes go there. The chunk
// keeps its length, or the change would never get past the HTTP client.
Mutation MutatePage(std::string& answer, size_t bodyStart, std::mt19937& random) {
  const size_t size = answer.size() - bodyStart;
  const size_t at = bodyStart + random() % (random() % 2 ? std::min<size_t>(size, 700) : size);
  answer[at] = char(random());
  return {"byte " + std::to_string(at - bodyStart) + " of the page changes", true};
}

}  // namespace

Mutation Mutate(std::string& answer, std::mt19937& random) {
  // The answer must contain the blank line that ends its header.
  const size_t bodyStart = answer.find(kHeaderEnd) + kHeaderEnd.size();
  // Searches the header alone, so the same words in a body cannot mislead it.
  const size_t lengthAt = std::string_view(answer).substr(0, bodyStart).find(kLengthHeader);
  const bool isPage = lengthAt == answer.npos;
  // An empty body leaves only the header to change. Otherwise about one answer in six is struck
  // there.
  if (bodyStart == answer.size() || random() % 6 == 0) return MutateBytes(answer, bodyStart, false, random);
  if (isPage) return MutatePage(answer, bodyStart, random);

  std::string document = answer.substr(bodyStart);
  const Mutation mutation = MutateDocument(document, random);
  // Cuts the answer right after the header's name and writes length, blank line and document anew.
  // Headers that followed Content-Length are dropped with the old body.
  answer.resize(lengthAt + kLengthHeader.size());
  answer.append(std::to_string(document.size())).append(kHeaderEnd).append(document);
  return mutation;
}

}  // namespace Support
