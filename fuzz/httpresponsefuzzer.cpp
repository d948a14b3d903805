/*
 * Has the response reader read the same answer twice, once uncut and once in pieces of random
 * size, and aborts if the two outcomes differ. Read sets up the scripted connection and the
 * request for one such run and gathers all that came of it in an Outcome.
 */
#include <cstdlib>
#include <random>

#include "iostack/http/responsereader.h"
#include "iostack/http/wiretext.h"
#include "iostack/httpnavigateparams.h"
#include "tests/iostack/scriptedconnection.h"

// An input is what a device says and then two bytes: how it is asked, and where its answer is cut. Besides
// faults in memory and arithmetic, the target looks for an outcome that depends on the cuts, and for a
// success with less body than was declared.

using namespace RkIOStack;

// Stands in for the system's conversion.
std::wstring RkIOStack::FromWireText(std::string_view bytes) {
  // Each byte becomes the character of the same value, so 0xE9 gives U+00E9. As a signed char it
  // would turn negative first.
  const auto* begin = reinterpret_cast<const BYTE*>(bytes.data());
  return {begin, begin + bytes.size()};
}

namespace {

struct Options {
  HTTPRequestMethod method;
  bool callersBuffer;
  bool emptiedByCallback;
  bool endsInFailure;
};

struct Outcome {
  HRESULT result = S_OK;
  ULONG status = 0;
  std::string rawHeader;
  std::string body;

  bool operator==(const Outcome&) const = default;
};

void Require(bool condition) {
  if (!condition) std::abort();
}

bool MoveToBody(ContentBuffer* buffer, void* body) {
  static_cast<std::string*>(body)->append(reinterpret_cast<char*>(buffer->pBuffer), buffer->bytes);
  // With the count back at 0, the last call in Read adds only what the callback has not taken.
  buffer->bytes = 0;
  return true;
}

Outcome Read(std::string_view answer, const Options& options, std::function<size_t()> pieceSize) {
  Support::CScriptedConnection device;
  device.unread = answer;
  device.pieceSize = std::move(pieceSize);
  device.resultWhenDry = options.endsInFailure ? IOError_Fail : IOError_Timeout;

  Outcome outcome;
  std::vector<BYTE> storage(16);
  ContentBuffer buffer = {storage.data(), ULONG(storage.size()), 0};
  CHTTPNavigateParams params;
  params.SetHTTPRequestMethod(options.method);
  if (options.callersBuffer) params.SetContentBuffer(&buffer);
  if (options.callersBuffer && options.emptiedByCallback) params.SetReadContentCallback(MoveToBody);
  params.SetReadContentParam(&outcome.body);

  CHTTPResponse response;
  outcome.result = CResponseReader(device, params, response, nullptr).ReadResponse();
  outcome.status = response.GetStatusCode();
  outcome.rawHeader = response.GetRawHeader();
  // The body may be in the response, in the caller's buffer or, through the callback, in the
  // outcome already; joined, they can be compared in every mode.
  outcome.body += response.GetContent();
  MoveToBody(&buffer, &outcome.body);

  Require(device.timeoutsWaitedOut.size() <= 1);
  // An empty body is let through, since an answer to HEAD may declare a length and carry none.
  // Without a declared length the body's size is compared with itself.
  if (outcome.result == S_OK && !outcome.body.empty() && !response.FindHeader(L"Transfer-Encoding")) {
    Require(response.GetDeclaredLength().value_or(outcome.body.size()) == outcome.body.size());
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[size - 2];
  const uint8_t cuts = data[size - 1];
  const std::string_view answer(reinterpret_cast<const char*>(data), size - 2);
  // Flags of 46 are 32 + 8 + 6: method 6 % 5 = 1, the caller's buffer, no callback, and a failure
  // at the end.
  const Options options = {HTTPRequestMethod(flags % 8 % 5), bool(flags & 8), bool(flags & 16),
                           bool(flags & 32)};

  // Seeded from the input, so that the same input is cut the same way when it is run again.
  std::minstd_rand random(cuts);
  // Cuts of 16 give 1 << 3, so pieces of 1 to 8 bytes; the largest limit is 4096.
  const size_t largestPiece = size_t(1) << cuts % 13;
  Require(Read(answer, options, [] { return SIZE_MAX; }) ==
          Read(answer, options, [&] { return 1 + random() % largestPiece; }));
  return 0;
}
