#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "imagepipe/streambuffer.h"
#include "imagepipe/transform.h"

namespace RkImagePipeline {

// Runs a byte stream through a chain of row transforms. The caller pushes input and pulls output in pieces of
// any size. A pipe serves one page, owns its transforms and is used by one thread at a time.
class CImagePipe {
public:
  static constexpr IpResult kDefaultResultMask = IP_DONE | IP_FAILED | IP_BAD_INPUT;

  // ipConvert reports only the bits of the mask, and returns as soon as it has one to report.
  explicit CImagePipe(IpResult resultMask = kDefaultResultMask) : m_resultMask(resultMask) {}

  // Ignores a null transform. Throws std::bad_alloc, which no other operation does.
  void ipAddTransform(std::unique_ptr<CTransform> transform);

  // A resolution below 1.0 in fixed point is taken as whole dots per inch. Fails once conversion has begun.
  IpResult ipSetDefaultInputTraits(const IMAGE_TRAITS& traits);

  // Converts until the input is used up, the output is full or the page is done. A null input says that no
  // more will follow; a null output has the bytes dropped. After IP_FAILED every further call fails too.
  IpResult ipConvert(uint32_t inputSize, const uint8_t* input, uint32_t* inputUsed,
                     uint32_t* nextInputPosition, uint32_t outputSize, uint8_t* output,
                     uint32_t* outputWritten, uint32_t* outputPosition);

  // Fails until the last transform has passed its header. After IP_DONE the row count is the true one.
  IpResult ipGetImageTraits(IMAGE_TRAITS& traits) const;

private:
  using State = CTransform::State;
  struct Call;
  enum class Step { Continue, Return, Fail };

  // The row that one transform has written and the next has yet to take.
  struct PendingRow {
    size_t taker;
    uint32_t size;
  };

  struct Counters {
    uint32_t rowsConsumed = 0;
    uint32_t rowsProduced = 0;
    uint32_t inputPageEnds = 0;
    uint32_t outputPageEnds = 0;
  };

  bool Run(Call& call);
  Step Pump(Call& call);
  bool DeliverOutput(Call& call);
  std::optional<size_t> ChooseTransform() const;
  bool SetUp(size_t index);
  bool HasInputEnded(size_t index, const Call& call) const;
  Step GatherInput(size_t index, Call& call);
  bool RunHeaderParser(size_t index, Call& call);
  bool RunConversion(size_t index, Call& call);
  std::span<const uint8_t> Source(size_t index) const;
  void ConsumeSource(size_t index, const Transfer& transfer);
  bool PassOnRow(size_t index, const Transfer& transfer);
  void RecordEvents(size_t index, IpResult result, Call& call);
  void SizeBuffers(size_t index);
  void Finish(Call& call);
  bool IsLast(size_t index) const { return index + 1 == m_chain.size(); }

  std::vector<std::unique_ptr<CTransform>> m_chain;
  CStreamBuffer m_input;
  CStreamBuffer m_output;
  std::vector<uint8_t> m_rowToRead;
  std::vector<uint8_t> m_rowToWrite;
  std::optional<PendingRow> m_pendingRow;
  const IpResult m_resultMask;
  Counters m_counters;
  bool m_signalLatched = false;
  bool m_failed = false;
};

}  // namespace RkImagePipeline
