/*
 * Drives the pipe with small chains and checks what its caller sees: status bits, byte counts,
 * positions and image traits. CRepeater is a transform with predictable output, two bytes for each
 * one taken, whose special bytes provoke page ends, signals and skips. Convert wraps ipConvert for
 * one call and cuts the output to what was written. Input goes in first, and a call without bytes
 * then announces its end; tests that need a real decoder use MakePipe or DecodePage instead.
 */
#include <gtest/gtest.h>

#include "imagepipe/imagepipe.h"
#include "tests/imagepipe/jpegwriter.h"

namespace RkImagePipeline::Testing {
namespace {

// Writes each byte it takes as two rows of one byte, and so has output pending after every other call. The
// byte 0 ends a page and raises the signal; the byte 255 makes it skip ten bytes.
class CRepeater final : public CTransform {
public:
  explicit CRepeater(uint32_t headerSize = 0) : CTransform(TransformKind{}), m_headerSize(headerSize) {}

  IpResult SetDefaultInputTraits(const IMAGE_TRAITS&) override { return IP_DONE; }
  IpResult SetParameters(const ParameterBlock&) override { return IP_DONE; }
  IpResult NotSupported() override { return IP_FAILED; }

  IpResult GetHeaderBufferSize(uint32_t& size) override {
    size = m_headerSize;
    return IP_DONE;
  }

  IpResult ParseHeader(std::span<const uint8_t>, Transfer&, IMAGE_TRAITS& input,
                       IMAGE_TRAITS& output) override {
    output = input;
    return IP_DONE | IP_READY;
  }

  IpResult GetBufferSizes(uint32_t& minInputBlock, uint32_t& minOutputSize) override {
    minInputBlock = minOutputSize = 1;
    return IP_DONE;
  }

  // The parity of m_written tells whether a new byte is due or the second copy of the last one. A
  // call without input is answered as done before any pending copy is considered.
  IpResult Convert(std::optional<std::span<const uint8_t>> input, std::span<uint8_t> output,
                   Transfer& transfer) override {
    if (!input) return IP_DONE;

    const bool takes = m_written % 2 == 0;
    if (takes) {
      m_byte = input->front();
      // A byte of 255 moves the position past itself and the ten bytes after it, hence 11.
      m_next += m_byte == 255 ? 11 : 1;
    }
    output[0] = m_byte;
    // Both positions count from the start of the stream, not of the call; the output position is
    // the one before this byte, hence the postfix increment.
    transfer = {takes, m_next, 1, m_written++};
    if (takes) return IP_ROW_CONSUMED | IP_ROW_PRODUCED;
    // The page end comes with the second copy, so both copies of the 0 belong to the page that
    // they close.
    return IP_READY | IP_ROW_PRODUCED | (m_byte == 0 ? IP_OUTPUT_PAGE_END | IP_SIGNAL : 0);
  }

  IpResult OnNewPage() override {
    ++newPages;
    return IP_DONE;
  }

  int newPages = 0;

private:
  uint32_t m_headerSize;
  uint32_t m_next = 0;
  uint32_t m_written = 0;
  uint8_t m_byte = 0;
};

struct Reply {
  IpResult result;
  Transfer transfer;
  Bytes output;
};

// No bytes stand for the end of the input.
Reply Convert(CImagePipe& pipe, const Bytes& input, uint32_t room = 1000) {
  Reply reply{0, {}, Bytes(room)};
  Transfer& t = reply.transfer;
  reply.result =
      pipe.ipConvert(static_cast<uint32_t>(input.size()), input.empty() ? nullptr : input.data(), &t.used,
                     &t.nextInputPosition, room, reply.output.data(), &t.written, &t.outputPosition);
  // Leaves just the bytes written in this call, so that tests can compare the output directly.
  reply.output.resize(t.written);
  return reply;
}

CRepeater& AddRepeater(CImagePipe& pipe, uint32_t headerSize = 0) {
  auto repeater = std::make_unique<CRepeater>(headerSize);
  // Taken before the move: moving the unique_ptr leaves the object where it is, so the reference
  // holds for as long as the pipe keeps the transform.
  CRepeater& added = *repeater;
  pipe.ipAddTransform(std::move(repeater));
  return added;
}

TEST(ImagePipe, CarriesRowsAndTraitsDownTheChain) {
  CImagePipe pipe;
  AddRepeater(pipe);
  const CRepeater& last = AddRepeater(pipe);
  IMAGE_TRAITS traits;
  // One resolution is a plain integer and the other already has 16 fraction bits; both must come
  // out in the second form.
  ASSERT_EQ(pipe.ipSetDefaultInputTraits({.lXDpi = 300, .lYDpi = 600 << 16}), IP_DONE);
  EXPECT_EQ(pipe.ipGetImageTraits(traits), IP_FAILED);

  const Reply reply = Convert(pipe, {7, 0});
  EXPECT_EQ(reply.result, 0);
  // Two repeaters double twice, so each byte appears four times. With one byte to a row, this also
  // makes the 8 rows expected below.
  EXPECT_EQ(reply.output, (Bytes{7, 7, 7, 7, 0, 0, 0, 0}));
  // The first repeater ends one page, for its single 0, and the second is told of it once.
  EXPECT_EQ(last.newPages, 1);
  EXPECT_EQ(pipe.ipSetDefaultInputTraits({}), IP_FAILED);

  EXPECT_EQ(Convert(pipe, {}).result, IP_DONE);
  ASSERT_EQ(pipe.ipGetImageTraits(traits), IP_DONE);
  EXPECT_EQ(traits.lXDpi, 300 << 16);
  EXPECT_EQ(traits.lYDpi, 600 << 16);
  EXPECT_EQ(traits.lNumRows, 8);
}

TEST(ImagePipe, ReportsTheEventsThatItsMaskAsksFor) {
  CImagePipe pipe(IP_DONE | IP_SIGNAL | IP_INPUT_PAGE_END | IP_OUTPUT_PAGE_END);
  AddRepeater(pipe);

  const Reply reply = Convert(pipe, {7, 0, 9});
  EXPECT_EQ(reply.result, IP_SIGNAL | IP_INPUT_PAGE_END | IP_OUTPUT_PAGE_END);
  // The call stops at the page end although the 9 was already handed in. The next call brings no
  // input and still yields 9, 9, so the pipe has to keep what it has not converted.
  EXPECT_EQ(reply.output, (Bytes{7, 7, 0, 0}));
  EXPECT_EQ(Convert(pipe, {}).output, (Bytes{9, 9}));
}

TEST(ImagePipe, TellsTheCallerWhereATransformWantsToGoOn) {
  CImagePipe pipe;
  AddRepeater(pipe);
  const Reply reply = Convert(pipe, {7, 255, 8, 9});
  EXPECT_EQ(reply.output, (Bytes{7, 7, 255, 255}));
  // The 7 moves the position to 1 and the 255 adds 11, giving 12, which lies beyond the four bytes
  // supplied. The 8 and 9 fall within the skipped stretch and leave no output.
  EXPECT_EQ(reply.transfer.nextInputPosition, 12u);
}

TEST(ImagePipe, DeliversARowOverSeveralCallsAndIsDoneWithItsLastByte) {
  const auto pipe = MakePipe({});
  const Bytes stream = Join({Header(8, 2), Ramp(1), kEoi});
  ASSERT_EQ(Convert(*pipe, stream).transfer.used, stream.size());

  // The page has 16 bytes in rows of 8, so each call delivers half a row. Since the first position
  // is 0, the call that took the stream delivered nothing.
  for (uint32_t position = 0; position < 16; position += 4) {
    const Reply reply = Convert(*pipe, {}, 4);
    EXPECT_EQ(reply.transfer.outputPosition, position);
    EXPECT_EQ(reply.output, Bytes(4, 129));
    EXPECT_EQ(reply.result, position == 12 ? IP_DONE : 0);
  }
}

TEST(ImagePipe, CountsTheRowsWhenThereIsNowhereToWriteThem) {
  const auto pipe = MakePipe({});
  Convert(*pipe, Join({Header(8, 0), Ramp(3), kEoi}));

  uint32_t used, next;
  IMAGE_TRAITS traits;
  // With no output buffer the call must still finish the page. The frame gives no height, so the
  // 24 rows can only come from the three blocks decoded.
  EXPECT_EQ(pipe->ipConvert(0, nullptr, &used, &next, 0, nullptr, nullptr, nullptr), IP_DONE);
  pipe->ipGetImageTraits(traits);
  EXPECT_EQ(traits.lNumRows, 24);
}

TEST(ImagePipe, NeverReportsAFailedPageAsDoneLater) {
  const auto pipe = MakePipe({});
  // The symbol 17 announces a DC value that is too long, after one sound block and with more sound
  // ones behind it.
  Convert(*pipe, Join({Header(8, 0), CScanWriter().Ramp(1).Symbol(17).Ramp(9).Finish(), kEoi}));
  for (int call = 0; call < 3; ++call) EXPECT_EQ(Convert(*pipe, {}).result, IP_FAILED);
}

TEST(ImagePipe, RefusesWhatItCannotRun) {
  CImagePipe pipe;
  pipe.ipAddTransform(nullptr);
  EXPECT_EQ(pipe.ipSetDefaultInputTraits({}), IP_FAILED);
  EXPECT_EQ(Convert(pipe, {1}).result, IP_FAILED);

  AddRepeater(pipe);
  EXPECT_EQ(pipe.ipConvert(0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr), IP_FAILED);

  // The second repeater asks for a header of 10 bytes, which only the first transform of a chain
  // could be given.
  AddRepeater(pipe, 10);
  EXPECT_EQ(Convert(pipe, {1}).result, IP_FAILED) << "a header in the middle of the chain";
  EXPECT_EQ(DecodePage(Join({Header(8, 8), kEoi})).result, IP_FAILED) << "a page without a row";
  EXPECT_EQ(DecodePage(Join({Header(8, 8, Bytes(4, 0x11)), Ramp(4), kEoi})).result, IP_FAILED)
      << "32-bit pixels";
}

}  // namespace
}  // namespace RkImagePipeline::Testing
