#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "iostack/http/httpresponse.h"
#include "iostack/ihttpnavigateparams.h"

namespace RkIOStack {

// Where a body goes: the content buffer of the parameters or, without one, the response itself. It lives on
// the stack of the exchange.
class CContentSink {
public:
  // Only a success that goes to the caller's buffer may be longer. A device that never ends any other body
  // would fill the host's memory, or keep the exchange going for good.
  static constexpr uint64_t kLongestDocument = 16 * 1024 * 1024;

  CContentSink(const IHTTPNavigateParams& params, CHTTPResponse& response);

  // Gives room for at least one and at most `wanted` bytes, to be read straight into.
  HRESULT Reserve(uint64_t wanted, std::span<char>& room);
  // The last `count` bytes of body before that room, which a read may borrow for bytes that come before the
  // body's next ones, as long as it puts them back. Empty where the record holds fewer, or where a callback
  // has moved the record since this response last stored in it.
  std::span<char> Lead(std::span<char> room, size_t count) const;
  // Counts the first bytes of that room as body and tells the read content callback.
  HRESULT Commit(std::span<char> room, ULONG count);
  HRESULT CopyDataToContentBuffer(std::string_view bytes);

private:
  const BYTE* RecordEnd() const { return m_buffer->pBuffer + m_buffer->bytes; }

  ContentBuffer* const m_buffer;
  const ReadContentCallback m_callback;
  void* const m_callbackParam;
  CHTTPResponse& m_response;
  uint64_t m_total = 0;
  // How many bytes this response last stored in the caller's record without a break, and where they end. A
  // callback may point the record elsewhere, at bytes of the caller's own among them.
  uint64_t m_stored = 0;
  const BYTE* m_storedEnd = nullptr;
};

}  // namespace RkIOStack
