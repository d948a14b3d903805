#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "foundation/utils/progress.h"
#include "iostack/http/contentsink.h"
#include "iostack/http/httpresponse.h"
#include "iostack/ideviceconnection.h"

namespace RkIOStack {

// Reads one response from a connection, with the same result however the device cuts it into reads. Header
// and chunk lines pass through a fixed buffer; body bytes go straight to their destination. It calls nothing
// of the system, and lives on the stack of an exchange that holds the read lock.
class CResponseReader {
public:
  CResponseReader(IDeviceConnection& connection, const IHTTPNavigateParams& params, CHTTPResponse& response,
                  RkUtils::IProgressSink* progress);

  HRESULT ReadResponse();

private:
  enum class Framing { NoBody, KnownSize, UntilTimeout, Chunked };

  // Bytes of the caller's that a read borrows, and whose content it puts back: room after the body, which is
  // to hold nothing but the body, or the last bytes of body before the room.
  class CLentBytes {
  public:
    // Also the most bytes after a body that a read of its end asks for.
    static constexpr size_t kMost = 8;

    explicit CLentBytes(std::span<char> bytes);
    ~CLentBytes();
    CLentBytes(const CLentBytes&) = delete;
    CLentBytes& operator=(const CLentBytes&) = delete;

  private:
    const std::span<char> m_bytes;
    std::array<char, kMost> m_held;
  };

  HRESULT ReadFinalHeader();
  HRESULT ReadHeader(std::string_view& header);
  Framing ChooseFraming() const;
  HRESULT ReadContent();
  HRESULT ReadContentKnownSize();
  HRESULT ReadContentUntilTimeout();

  HRESULT ReadContentChunked();
  HRESULT ReadChunkSize(ULONG& size, ULONG& received);
  HRESULT ReadLineEndWithData(ULONG& received);
  HRESULT ReadChunkData(ULONG size, ULONG received);
  HRESULT ReadTrailers();
  HRESULT ReadTrailerLine(std::string_view& line);

  HRESULT ReadContentNumBytes(uint64_t count, uint64_t& total, size_t following = 0);
  HRESULT ReadIntoBuffer(size_t wanted, RkUtils::IProgressSink& progress);
  void AddToBuffer(std::string_view bytes);
  void CompactBuffer();
  HRESULT ReadData(std::span<char> room, ULONG& count, RkUtils::IProgressSink& progress);
  HRESULT ReadBodyAndWhatFollows(std::span<char> room, size_t body, ULONG& count,
                                 RkUtils::IProgressSink& progress);

  std::string_view Buffered() const { return {m_buffer.data() + m_position, m_fill - m_position}; }
  bool IsBufferFull() const { return Buffered().size() == m_buffer.size(); }
  // What these give stays valid until the next read into the buffer.
  std::string_view Take(uint64_t atMost);
  std::optional<std::string_view> TakeThrough(std::string_view terminator);

  IDeviceConnection& m_connection;
  const IHTTPNavigateParams& m_params;
  CHTTPResponse& m_response;
  CContentSink m_sink;
  RkUtils::CProgressSteps m_steps;
  std::optional<ULONG> m_ownTimeout;

  std::array<char, 4096> m_buffer;
  size_t m_position = 0;
  size_t m_fill = 0;
};

}  // namespace RkIOStack
