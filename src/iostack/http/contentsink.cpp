/*
 * Hands out room for body bytes and books what was written there, in the caller's record or in the
 * response. A round is a Reserve, a write into the room and a Commit. Reserve moves no counter, so
 * a second one without a Commit can give the same room again.
 */
#include "iostack/http/contentsink.h"

#include <algorithm>
#include <new>

#include "foundation/logging/functiontrace.h"

RK_LOG_MODULE(HTTPClientLib);

namespace RkIOStack {

CContentSink::CContentSink(const IHTTPNavigateParams& params, CHTTPResponse& response)
    : m_buffer(params.GetContentBuffer()),
      m_callback(params.GetReadContentCallback()),
      m_callbackParam(params.GetReadContentParam()),
      m_response(response) {}

HRESULT CContentSink::Reserve(uint64_t wanted, std::span<char>& room) {
  RK_TRACE(trace);
  constexpr uint64_t kLargestRead = INT32_MAX;
  const bool isStreamed = m_buffer && HTTPStatus::IsSuccess(m_response.GetStatusCode());
  // With 216 bytes left below the limit, a wish for 4096 becomes 216. At the limit it becomes 0,
  // which is the error below.
  wanted = std::min(wanted, isStreamed ? kLargestRead : kLongestDocument - m_total);
  if (wanted == 0) return trace.Fail(Error_BufferFull, L"The body is longer than any document");

  if (!m_buffer) {
    try {
      room = m_response.ReserveContent(wanted);
      return S_OK;
    } catch (const std::bad_alloc&) {
      return trace.Return(Error_OutOfMemory);
    }
  }

  if (m_buffer->bytes >= m_buffer->size) return trace.Return(Error_BufferFull);
  if (!m_buffer->pBuffer) {
    return trace.Fail(Error_Fail, L"%s Error_Fail ContentBuffer->pBuffer is null",
                      L"RkIOStack::CHTTPClient::ReadContentNumBytes");
  }
  room = {reinterpret_cast<char*>(m_buffer->pBuffer) + m_buffer->bytes,
          std::min<uint64_t>(wanted, m_buffer->size - m_buffer->bytes)};
  return S_OK;
}

std::span<char> CContentSink::Lead(std::span<char> room, size_t count) const {
  uint64_t held = m_response.GetContent().size();
  // Bytes that the record held before this response do not count, hence the bound by m_stored.
  if (m_buffer) held = RecordEnd() == m_storedEnd ? std::min<uint64_t>(m_buffer->bytes, m_stored) : 0;
  if (held < count) return {};
  return {room.data() - count, count};
}

HRESULT CContentSink::Commit(std::span<char> room, ULONG count) {
  ContentBuffer piece = {reinterpret_cast<BYTE*>(room.data()), ULONG(room.size()), count};
  m_total += count;
  if (m_buffer) {
    // The comparison has to come before bytes grows, as it asks whether the record still ends
    // where the last commit left it. If a callback has emptied it, the run starts again at count.
    m_stored = RecordEnd() == m_storedEnd ? m_stored + count : count;
    m_buffer->bytes += count;
    m_storedEnd = RecordEnd();
  } else {
    m_response.CommitContent(count);
  }
  return !m_callback || m_callback(m_buffer ? m_buffer : &piece, m_callbackParam) ? S_OK : Error_Cancelled;
}

HRESULT CContentSink::CopyDataToContentBuffer(std::string_view bytes) {
  RK_TRACE(trace);
  while (!bytes.empty()) {
    std::span<char> room;
    RK_RETURN_IF_FAILED(trace, Reserve(bytes.size(), room));
    bytes.remove_prefix(bytes.copy(room.data(), room.size()));
    RK_RETURN_IF_FAILED(trace, Commit(room, ULONG(room.size())));
  }
  return S_OK;
}

}  // namespace RkIOStack
