#include "imagepipe/imagepipe.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace RkImagePipeline {
namespace {

constexpr uint32_t kMinBufferSize = 4000;

int32_t ToFixedPointDpi(int32_t resolution) {
  return resolution < ToFixedPoint(1) ? ToFixedPoint(resolution) : resolution;
}

}  // namespace

// The caller's side of one call of ipConvert.
struct CImagePipe::Call {
  const uint8_t* input;
  uint32_t inputSize;
  uint8_t* output;
  uint32_t outputSize;
  Transfer transfer{};
  IpResult events = 0;
};

void CImagePipe::ipAddTransform(std::unique_ptr<CTransform> transform) {
  if (transform) m_chain.push_back(std::move(transform));
}

IpResult CImagePipe::ipSetDefaultInputTraits(const IMAGE_TRAITS& traits) {
  if (m_chain.empty() || m_chain.front()->m_state != State::New) return IP_FAILED;

  IMAGE_TRAITS& inputTraits = m_chain.front()->m_inputTraits;
  inputTraits = traits;
  inputTraits.lXDpi = ToFixedPointDpi(traits.lXDpi);
  inputTraits.lYDpi = ToFixedPointDpi(traits.lYDpi);
  return IP_DONE;
}

IpResult CImagePipe::ipGetImageTraits(IMAGE_TRAITS& traits) const {
  if (m_chain.empty() || !m_chain.back()->HasParsedHeader()) return IP_FAILED;

  traits = m_chain.back()->m_outputTraits;
  return IP_DONE;
}

IpResult CImagePipe::ipConvert(uint32_t inputSize, const uint8_t* input, uint32_t* inputUsed,
                               uint32_t* nextInputPosition, uint32_t outputSize, uint8_t* output,
                               uint32_t* outputWritten, uint32_t* outputPosition) {
  if (!inputUsed || !nextInputPosition || m_chain.empty()) return IP_FAILED;
  if (output && (!outputWritten || !outputPosition)) return IP_FAILED;

  Call call{input, inputSize, output, output ? outputSize : std::numeric_limits<uint32_t>::max()};
  m_failed = m_failed || !Run(call);

  *inputUsed = call.transfer.used;
  *nextInputPosition = m_input.EndPosition();
  if (output) {
    *outputWritten = call.transfer.written;
    *outputPosition = call.transfer.outputPosition;
  }
  if (m_failed) return IP_FAILED;

  if (m_chain.back()->HasParsedHeader()) call.events |= IP_HEADER_DONE;
  return call.events & m_resultMask;
}

bool CImagePipe::Run(Call& call) {
  try {
    Step step = Step::Continue;
    while (step == Step::Continue) step = Pump(call);
    return step == Step::Return;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Delivers what is ready and then makes one call of one transform.
CImagePipe::Step CImagePipe::Pump(Call& call) {
  if (!DeliverOutput(call)) return Step::Return;
  if (std::exchange(m_signalLatched, false)) call.events |= IP_SIGNAL;
  if (call.events & m_resultMask) return Step::Return;

  const std::optional<size_t> index = ChooseTransform();
  if (!index) {
    Finish(call);
    return Step::Return;
  }

  State& state = m_chain[*index]->m_state;
  if (state == State::New && !SetUp(*index)) return Step::Fail;
  if (state == State::Running && HasInputEnded(*index, call)) state = State::Flushing;
  if (state == State::HeaderPending || state == State::Running) {
    if (const Step step = GatherInput(*index, call); step != Step::Continue) return step;
  }

  const bool succeeded =
      state == State::HeaderPending ? RunHeaderParser(*index, call) : RunConversion(*index, call);
  return succeeded ? Step::Continue : Step::Fail;
}

// Returns whether the output buffer is free for the next row.
bool CImagePipe::DeliverOutput(Call& call) {
  Transfer& transfer = call.transfer;
  if (transfer.written == 0) transfer.outputPosition = m_output.Position();
  if (m_output.IsEmpty()) return true;

  // One call delivers one unbroken stretch of the output stream.
  if (transfer.outputPosition + transfer.written != m_output.Position()) return false;

  const size_t count = std::min<size_t>(call.outputSize - transfer.written, m_output.Data().size());
  if (call.output) std::copy_n(m_output.Data().data(), count, call.output + transfer.written);
  transfer.written += static_cast<uint32_t>(count);
  m_output.Consume(count);
  return m_output.IsEmpty();
}

// Whatever is furthest down the chain goes first, so that a row always finds its buffer free.
std::optional<size_t> CImagePipe::ChooseTransform() const {
  if (m_pendingRow) return m_pendingRow->taker;

  for (size_t index = m_chain.size(); index-- > 0;) {
    if (m_chain[index]->m_state == State::OutputPending) return index;
  }
  for (size_t index = 0; index < m_chain.size(); ++index) {
    if (m_chain[index]->m_state != State::Done) return index;
  }
  return std::nullopt;
}

bool CImagePipe::SetUp(size_t index) {
  CTransform& transform = *m_chain[index];
  if (index > 0) {
    const CTransform& previous = *m_chain[index - 1];
    if (!previous.HasParsedHeader()) return false;
    transform.m_inputTraits = previous.m_outputTraits;
  }

  if (transform.SetDefaultInputTraits(transform.m_inputTraits) != IP_DONE ||
      transform.SetParameters(transform.m_parameters) != IP_DONE ||
      transform.GetHeaderBufferSize(transform.m_minInputBlock) != IP_DONE) {
    return false;
  }

  if (index == 0) {
    transform.m_minInputBlock = std::max(transform.m_minInputBlock, 1u);
    m_input.SetCapacity(transform.m_minInputBlock);
  } else if (transform.m_minInputBlock != 0) {
    return false;
  }
  transform.m_state = State::HeaderPending;
  return true;
}

bool CImagePipe::HasInputEnded(size_t index, const Call& call) const {
  if (index == 0) return !call.input && m_input.IsEmpty();
  return m_chain[index - 1]->m_state == State::Done && !m_pendingRow;
}

CImagePipe::Step CImagePipe::GatherInput(size_t index, Call& call) {
  if (index > 0) return m_pendingRow ? Step::Continue : Step::Fail;
  if (!call.input) return Step::Continue;

  const uint32_t block = m_chain.front()->m_minInputBlock;
  const auto offered = std::span(call.input, call.inputSize).subspan(call.transfer.used);
  call.transfer.used += static_cast<uint32_t>(m_input.Append(offered, block));
  return m_input.Data().size() < block ? Step::Return : Step::Continue;
}

bool CImagePipe::RunHeaderParser(size_t index, Call& call) {
  CTransform& transform = *m_chain[index];
  Transfer transfer;
  const IpResult result =
      transform.ParseHeader(Source(index), transfer, transform.m_inputTraits, transform.m_outputTraits);
  if (result & IP_FAILED) return false;

  ConsumeSource(index, transfer);
  if (!(result & IP_DONE)) return true;

  if (transform.GetBufferSizes(transform.m_minInputBlock, transform.m_minOutputSize) != IP_DONE) return false;
  SizeBuffers(index);
  if (IsLast(index)) call.events |= IP_HEADER_DONE;
  transform.m_state = result & IP_READY ? State::Running : State::OutputPending;
  return true;
}

bool CImagePipe::RunConversion(size_t index, Call& call) {
  CTransform& transform = *m_chain[index];
  const bool flushing = transform.m_state == State::Flushing;
  const auto source = flushing ? std::nullopt : std::optional(Source(index));
  Transfer transfer;
  const IpResult result = transform.Convert(source, IsLast(index) ? m_output.Room() : m_rowToWrite, transfer);
  if (result & IP_FAILED) return false;

  ConsumeSource(index, transfer);
  if (!PassOnRow(index, transfer)) return false;
  RecordEvents(index, result, call);

  if (result & IP_DONE) {
    transform.m_state = State::Done;
  } else if (!flushing) {
    transform.m_state = result & IP_READY ? State::Running : State::OutputPending;
  }
  return true;
}

std::span<const uint8_t> CImagePipe::Source(size_t index) const {
  if (index == 0) return m_input.Data();
  return std::span(m_rowToRead).first(m_pendingRow ? m_pendingRow->size : 0);
}

void CImagePipe::ConsumeSource(size_t index, const Transfer& transfer) {
  if (index > 0) {
    if (transfer.used > 0) m_pendingRow.reset();
    return;
  }

  const State state = m_chain.front()->m_state;
  if (state != State::HeaderPending && state != State::Running) return;
  m_input.Consume(transfer.used);
  if (m_input.Position() != transfer.nextInputPosition) m_input.Restart(transfer.nextInputPosition);
}

bool CImagePipe::PassOnRow(size_t index, const Transfer& transfer) {
  if (transfer.written == 0) return true;

  if (IsLast(index)) {
    m_output.Restart(transfer.outputPosition);
    m_output.Commit(transfer.written);
    return true;
  }

  if (m_pendingRow) return false;
  m_pendingRow = PendingRow{index + 1, transfer.written};
  std::swap(m_rowToRead, m_rowToWrite);
  return true;
}

void CImagePipe::RecordEvents(size_t index, IpResult result, Call& call) {
  const auto record = [&](IpResult cause, IpResult event, uint32_t& counter) {
    if (!(result & cause)) return;
    call.events |= event;
    ++counter;
  };

  if (index == 0) {
    record(IP_ROW_CONSUMED, IP_ROW_CONSUMED, m_counters.rowsConsumed);
    record(IP_OUTPUT_PAGE_END, IP_INPUT_PAGE_END, m_counters.inputPageEnds);
  }
  if (IsLast(index)) {
    record(IP_ROW_PRODUCED, IP_ROW_PRODUCED, m_counters.rowsProduced);
    record(IP_OUTPUT_PAGE_END, IP_OUTPUT_PAGE_END, m_counters.outputPageEnds);
    if (result & m_resultMask & IP_SIGNAL) m_signalLatched = true;
  } else if (result & IP_OUTPUT_PAGE_END) {
    m_chain[index + 1]->OnNewPage();
  }
}

// These are the pipe's last allocations: from here on rows only change hands.
void CImagePipe::SizeBuffers(size_t index) {
  const CTransform& transform = *m_chain[index];
  size_t rowCapacity = m_rowToRead.size();

  if (index == 0) {
    m_input.SetCapacity(std::max(transform.m_minInputBlock, kMinBufferSize));
  } else {
    rowCapacity = std::max<size_t>(rowCapacity, transform.m_minInputBlock);
  }
  if (IsLast(index)) {
    m_output.SetCapacity(std::max(transform.m_minOutputSize, kMinBufferSize));
  } else {
    rowCapacity = std::max<size_t>(rowCapacity, transform.m_minOutputSize);
  }

  m_rowToRead.resize(rowCapacity);
  m_rowToWrite.resize(rowCapacity);
}

void CImagePipe::Finish(Call& call) {
  m_chain.front()->m_inputTraits.lNumRows = static_cast<int32_t>(m_counters.rowsConsumed);
  m_chain.back()->m_outputTraits.lNumRows = static_cast<int32_t>(m_counters.rowsProduced);
  call.events |= IP_DONE;
}

}  // namespace RkImagePipeline
