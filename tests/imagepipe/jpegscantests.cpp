/*
 * Follows the decoder through the coded data: where a page ends, which damage fails it, how
 * restarts and odd sampling factors behave, and whether decoding runs with one look-up changes
 * anything. Most pages are built from Ramp blocks, each flat and one level brighter than the last,
 * so that a lost, repeated or shifted block is visible in the rows. DecodePage runs a stream
 * through a pipe with chosen options, and many tests vary the size of the input pieces, because
 * markers and codes may be split between calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "tests/imagepipe/jpegwriter.h"
#include "tests/support/logcapture.h"

namespace RkImagePipeline::Testing {
namespace {

// Two MCUs wide.
Bytes HeaderWithRestarts(int height, int interval) {
  // The interval counts MCUs and must be set before the scan begins.
  return Join({kSoi, Dqt(), Dht(), Segment(0xDD, Word(interval)), Sof(16, height), Sos()});
}

// The decoder's own rows, for a page of one MCU whose blocks have the levels 1, 2, 3 and so on.
Bytes DecodeNumberedBlocks(int width, int height, const Bytes& factors, bool rawOutput) {
  CScanWriter scan;
  int level = 1;
  for (const uint8_t factor : factors) {
    const int blocks = (factor >> 4) * (factor & 0xF);
    // Each component has a DC predictor of its own that starts at 0, which stands for level 128.
    // Its first block therefore codes the whole distance, and the ramp adds 1 for each further
    // block. Factors of 0x22, 0x11 and 0x11 give levels 1 to 4, then 5, then 6.
    scan.Block({level - 128}).Ramp(blocks - 1);
    level += blocks;
  }
  const Bytes stream = Join({Header(width, height, factors), scan.Finish(), kEoi});
  return DecodePage(stream, {.toRgb = false, .rawOutput = rawOutput}).rows;
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t size) {
  // Gives the whole range or nothing, never a part, so a page that is too short cannot match by
  // accident.
  return offset + size <= bytes.size() ? Bytes(&bytes[offset], &bytes[offset] + size) : Bytes();
}

TEST(JpegScan, EndsThePageWhereTheStreamSays) {
  // Five good blocks, then a sixth that has a DC value and one AC value but no end. The row of
  // MCUs that it belongs to is incomplete and must not appear.
  const Bytes halfBlock = CScanWriter().Ramp(5).Value(0, 1).Value(0, 5).Finish();
  // Fills up the last byte with zero bits instead of ones.
  const Bytes zeroPadded = CScanWriter().Ramp(6).Finish(false);
  // Two blocks make one row of MCUs, 8 rows high, so Ramp(6) codes 24 rows and Ramp(5) completes
  // only 16. A height of 21 cuts the last row of MCUs short. An end marker may end a page before
  // the height in its frame, and without a height the data alone decides.
  const struct {
    const char* name;
    Bytes stream;
    bool feeder;
    int rows;
  } cases[] = {
      {"height in the frame", Join({Header(16, 21), Ramp(6), kEoi}), false, 21},
      {"rubbish after the end", Join({Header(16, 21), Ramp(6), kEoi, Bytes(30000, 0xFF)}), false, 21},
      {"no end marker", Join({Header(16, 21), Ramp(6)}), false, 21},
      {"rubbish for an end marker", Join({Header(16, 21), Ramp(6), Bytes(30000, 0x50)}), false, 21},
      {"early end between MCUs", Join({Header(16, 99), Ramp(5), kEoi}), false, 16},
      {"early end inside an MCU", Join({Header(16, 99), halfBlock, kEoi}), false, 16},
      {"no height", Join({Header(16, 0), Ramp(6), kEoi}), false, 24},
      {"no height and no end marker", Join({Header(16, 0), Ramp(5)}), false, 16},
      {"a feeder page outgrows its frame", Join({Header(16, 8), Ramp(6), kEoi}), true, 24},
      {"DNL", Join({Header(16, 8), Ramp(6), Dnl(21), kEoi}), true, 21},
      {"DNL lowers the height", Join({Header(16, 99), Ramp(6), Dnl(21), kEoi}), false, 21},
      {"DNL raises the height in time", Join({Header(16, 16), Ramp(6), Dnl(21), kEoi}), false, 21},
      {"more rows than the height", Join({Header(16, 5), Ramp(6), kEoi}), false, 5},
      {"a stray restart marker between MCUs", Join({Header(16, 24), Ramp(3), Restart(0), Ramp(3), kEoi}),
       false, 24},
      {"DNL of 0", Join({Header(16, 0), Ramp(6), Dnl(0), kEoi}), true, 24},
      {"half a DNL", Join({Header(16, 0), Ramp(6), Slice(Dnl(300), 0, 5)}), true, 24},
      {"DNL inside an MCU", Join({Header(16, 0), halfBlock, Dnl(21), kEoi}), true, 16},
      {"DNL after a restart", Join({HeaderWithRestarts(0, 6), Ramp(6), Restart(0), Dnl(21), kEoi}), true, 21},
      {"DNL after fill bytes", Join({Header(16, 0), Ramp(6), Bytes(30000, 0xFF), Dnl(21), kEoi}), true, 21},
      {"DNL after padding with zeros", Join({Header(16, 0), zeroPadded, Dnl(21), kEoi}), true, 21},
  };
  // No case expects more than these 24 rows, and each one's rows must be their beginning.
  const Bytes whole = DecodePage(Join({Header(16, 24), Ramp(6), kEoi})).rows;
  for (const auto& [name, stream, feeder, rows] : cases) {
    // Single bytes split each marker between calls; the large piece holds a whole stream.
    for (const uint32_t piece : {1, 1 << 16}) {
      const Page page = DecodePage(stream, {.feeder = feeder, .inputPiece = piece});
      EXPECT_EQ(page.result, IP_DONE) << name;
      EXPECT_EQ(page.traits.lNumRows, rows) << name;
      EXPECT_EQ(page.rows, Slice(whole, 0, 16 * rows)) << name;
    }
  }
}

TEST(JpegScan, LogsWhereAFeederPagesHeightComesFrom) {
  // Has to exist before the page is decoded in order to catch its messages.
  const Support::CLogCapture log;
  DecodePage(Join({Header(8, 3300), Ramp(1), Dnl(5), kEoi}), {.feeder = true});
  EXPECT_THAT(
      log.Text(),
      testing::HasSubstr("(I1) RkImagePipeline::CJPEGDecodeTransform::mar_parse_sof Should be ignoring SOF "
                         "height 3300"));
  EXPECT_THAT(log.Text(), testing::HasSubstr(
                              "(I1) RkImagePipeline::CJPEGDecodeTransform::mar_parse_dnl Should be using DNL "
                              "height 5"));
}

TEST(JpegScan, FailsADamagedPageRatherThanDeliverItShiftedOrShort) {
  const auto withSecondRow = [](CScanWriter& scan) {
    // Forty sound blocks follow the fault, more than the page needs. A decoder that carried on
    // after the fault would fill the page with misplaced blocks.
    return Join({Header(16, 16), scan.Ramp(40).Finish(), kEoi});
  };
  const auto afterFirstRow = [] { return CScanWriter().Ramp(2); };
  const Bytes halfBlock = afterFirstRow().Value(0, 1).Finish();
  // The first row of MCUs is sound in each case. In the DNL case with a frame height of 8, the
  // later rows were already dropped when the marker asks for them; a feeder page of that kind
  // succeeds above. In the last two cases a run of 63 puts its value at place 64, and sixteen
  // zeros after place 48 reach place 64, one beyond the block.
  const std::pair<const char*, Bytes> cases[] = {
      {"stops short of the frame's height", Join({Header(16, 17), Ramp(3)})},
      {"stops short of the DNL's height", Join({Header(16, 0), Ramp(2), Dnl(9)})},
      {"DNL asks for rows that were dropped", Join({Header(16, 8), Ramp(6), Dnl(24), kEoi})},
      {"no restart marker", Join({HeaderWithRestarts(16, 2), Ramp(4), kEoi})},
      // More than the decoder holds at once follows the MCU before the missing marker.
      {"no restart marker inside a row",
       Join({HeaderWithRestarts(24, 1), Ramp(1), Restart(0), Ramp(1), Restart(1), Ramp(2400), kEoi})},
      {"wrong restart marker", Join({HeaderWithRestarts(16, 2), Ramp(2), Restart(1), Ramp(2), kEoi})},
      {"a marker inside an MCU", Join({Header(16, 16), halfBlock, Restart(0), Ramp(2), kEoi})},
      {"no such DC code", withSecondRow(afterFirstRow().Symbol(0xFF))},
      {"a DC value of 17 bits", withSecondRow(afterFirstRow().Symbol(17))},
      {"no such AC code", withSecondRow(afterFirstRow().Value(0, 1).Symbol(0xFF))},
      {"a run without a value", withSecondRow(afterFirstRow().Value(0, 1).Symbol(0x50))},
      {"a value beyond the block", withSecondRow(afterFirstRow().Value(0, 1).Value(63, 1))},
      {"zeros beyond the block", withSecondRow(afterFirstRow().Value(0, 1).Value(47, 1).Symbol(0xF0))},
  };
  for (const auto& [name, stream] : cases) {
    const Page page = DecodePage(stream);
    EXPECT_EQ(page.result, IP_FAILED) << name;
    // Just the first row of MCUs may come out: 8 rows of 16 samples.
    EXPECT_EQ(page.rows.size(), 16u * 8) << name;
  }
}

TEST(JpegScan, RestartsThePredictorWhateverThePadding) {
  const Bytes zeroPadded = CScanWriter().Ramp(1).Finish(false);
  const Page page = DecodePage(Join({HeaderWithRestarts(8, 1), zeroPadded, Restart(0), Ramp(1), kEoi}));
  // Both blocks code a difference of 1. If the predictor were kept across the restart, the second
  // block would have the level 130.
  EXPECT_EQ(page.rows, Bytes(16 * 8, 129));
}

TEST(JpegScan, DecodesAnMcuLongerThanAnyInputBlock) {
  // 15 by 4 blocks for each of three components make 180 blocks to an MCU, which covers 120 by 32
  // pixels, so the page is two MCUs wide.
  const Bytes factors(3, 0xF4);
  const auto decode = [&](int codeLength, uint32_t piece) {
    CScanWriter scan(codeLength);
    for (int block = 0; block < 2 * 3 * 15 * 4; ++block) {
      Coefficients coefficients;
      // Each value needs 15 bits, as the lowest is 32767 - 359 = 32408. With codes of 16 bits a
      // block takes 64 * 31 bits, or 248 bytes, and an MCU over 44,000 bytes.
      coefficients.fill(32767 - block);
      scan.Block(coefficients);
    }
    const Bytes header = Join({kSoi, Dqt(), Dht(codeLength), Sof(240, 32, factors), Sos(3)});
    return DecodePage(Join({header, scan.Finish(), kEoi}), {.inputPiece = piece});
  };
  const Page longest = decode(16, 100);
  EXPECT_EQ(longest.result, IP_DONE);
  EXPECT_EQ(longest.traits.lNumRows, 32);
  // The same coefficients under shorter codes, supplied in one piece, must give the same rows.
  EXPECT_TRUE(longest.rows == decode(8, 1 << 20).rows);
}

TEST(JpegScan, AcVariantEndsEvenAFullBlockWithACode) {
  Coefficients full;
  full.fill(1);
  const auto decode = [](CScanWriter& scan, bool acVariant) {
    return DecodePage(Join({Header(16, 8), scan.Ramp(1).Finish(), kEoi}), {.acVariant = acVariant});
  };
  // A block with all 64 places filled normally needs no end code. The variant expects one even
  // here, and the last check shows that leaving it out fails the page.
  const Page variant = decode(CScanWriter().Block(full).Symbol(0), true);
  EXPECT_EQ(variant.result, IP_DONE);
  EXPECT_EQ(variant.rows, decode(CScanWriter().Block(full), false).rows);
  EXPECT_EQ(decode(CScanWriter().Block(full), true).result, IP_FAILED);
}

// After a DC value, short values in all 63 places.
void WriteBusyBlock(CScanWriter& scan, bool acVariant) {
  for (int k = 1; k < 64; ++k) scan.Value(0, k % 3 == 1 ? 2 : k % 3 - 1);
  if (acVariant) scan.Symbol(0);
}

// Where a page's data ends inside its last row of MCUs, a run of zeros and its value that one look-up decodes
// must end the page as the code and the value taken one by one do: at the same bit, so with the same rows and
// the same result, whatever lies beyond the end.
TEST(JpegScan, DecodesRunsWithOneLookUpAsCodeByCodeWhereverThePageIsCut) {
  // Three codes of sixteen zeros leave place 49 as the next. Fifteen more zeros then push the
  // value to place 64, and a fourth sixteen also ends there, so both are invalid. A run of 62 puts
  // its value at place 63, the last one allowed.
  const struct {
    const char* name;
    void (*write)(CScanWriter& scan, bool acVariant);
    bool isValid;
  } lastBlocks[] = {
      {"a run across the last place",
       [](CScanWriter& scan, bool) { scan.Symbol(0xF0).Symbol(0xF0).Symbol(0xF0).Symbol(0xF2).Bits(2, 2); },
       false},
      {"sixteen zeros across the last place",
       [](CScanWriter& scan, bool) { scan.Symbol(0xF0).Symbol(0xF0).Symbol(0xF0).Symbol(0xF0); }, false},
      {"a run to the last place",
       [](CScanWriter& scan, bool acVariant) {
         scan.Value(62, -3);
         if (acVariant) scan.Symbol(0);
       },
       true},
      {"a value in every place", WriteBusyBlock, true},
      {"values too long for one look-up",
       [](CScanWriter& scan, bool) { scan.Value(0, 200).Value(5, -100).Value(20, 3).Symbol(0); }, true},
      {"sixteen zeros and the end of the block",
       [](CScanWriter& scan, bool) { scan.Symbol(0xF0).Symbol(0xF0).Symbol(0); }, true},
      {"the end of the block at once", [](CScanWriter& scan, bool) { scan.Symbol(0); }, true},
  };
  const struct {
    const char* name;
    int width;
    Bytes factors;
    bool heightKnown;
    bool restarts;
    int rowsInFront;  // Where they refill the decoder's buffer, older data lies beyond the end.
    bool acVariant;
  } pages[] = {
      {"grey", 8, {0x11}, true, false, 1, false},
      {"grey of no height", 8, {0x11}, false, false, 1, false},
      {"grey, long", 8, {0x11}, true, false, 60, false},
      {"grey with restarts", 8, {0x11}, false, true, 2, false},
      {"grey, every block ended", 8, {0x11}, true, false, 1, true},
      {"colour of no height", 16, {0x22, 0x11, 0x11}, false, false, 1, false},
      {"colour with restarts, long", 16, {0x22, 0x11, 0x11}, true, true, 12, false},
  };

  for (const auto& page : pages) {
    // Factors of 0x22, 0x11 and 0x11 give 4 + 1 + 1 = 6 blocks.
    const int blocksPerMcu = std::accumulate(page.factors.begin(), page.factors.end(), 0,
                                             [](int sum, uint8_t f) { return sum + (f >> 4) * (f & 0xF); });
    // Takes the first component's vertical factor as the largest, which holds for the pages listed
    // above.
    const int mcuHeight = 8 * (page.factors[0] & 0xF);
    const int rows = mcuHeight * (page.rowsInFront + 1);
    const Bytes restartSegment = page.restarts ? Segment(0xDD, Word(1)) : Bytes();
    const Bytes header =
        Join({kSoi, Dqt(), Dht(), restartSegment, Sof(page.width, page.heightKnown ? rows : 0, page.factors),
              Sos(page.factors.size())});
    for (const auto& last : lastBlocks) {
      // A DC value of 0 to 7 bits puts the codes after it at each offset in their bytes.
      for (int dcBits = 0; dcBits < 8; ++dcBits) {
        SCOPED_TRACE(testing::Message() << page.name << ", " << last.name << ", DC of " << dcBits << " bits");
        CScanWriter scan;
        Bytes data;
        for (int row = 0; row < page.rowsInFront; ++row) {
          for (int block = 0; block < blocksPerMcu; ++block) WriteBusyBlock(scan.Value(0, 1), page.acVariant);
          if (!page.restarts) continue;
          // Each page is one MCU wide, so an interval of 1 means a marker after each row of MCUs.
          // The numbers run from 0 to 7 and start again, and a new writer begins the next interval
          // on a whole byte.
          data = Join({data, scan.Finish(), Restart(row % 8)});
          scan = CScanWriter();
        }
        // Finishing pads the last byte, so it is done on a copy and the scan can go on. Starting
        // three bytes earlier also covers cuts just before the last MCU.
        const size_t lastMcu = Join({data, CScanWriter(scan).Finish()}).size() - 3;
        // The block under test is the last of its MCU; plain blocks fill the places before it.
        for (int block = 1; block < blocksPerMcu; ++block) scan.Block({-1});
        // The smallest value with exactly that many bits: 0 for none, 1 for one, 4 for three and
        // 64 for seven.
        scan.Value(0, (1 << dcBits) >> 1);
        last.write(scan, page.acVariant);
        data = Join({data, scan.Finish()});

        const Page whole =
            DecodePage(Join({header, data, kEoi}), {.toRgb = false, .acVariant = page.acVariant});
        const size_t mcuRowBytes = page.width * page.factors.size() * mcuHeight;
        EXPECT_EQ(whole.result, last.isValid ? IP_DONE : IP_FAILED);
        // An invalid last block costs the page its whole last row of MCUs; the rows in front still
        // come out.
        EXPECT_EQ(whole.rows.size(), mcuRowBytes * (page.rowsInFront + last.isValid));
        // Tries each byte as the end of the data, and stops at the first failure rather than
        // report the same fault for the cuts that follow.
        for (size_t cut = lastMcu; cut <= data.size() && !HasFailure(); ++cut) {
          for (const size_t fill : {0, 3}) {
            SCOPED_TRACE(testing::Message()
                         << "cut at " << cut << " of " << data.size() << ", " << fill << " fill bytes");
            const Bytes stream = Join({header, Slice(data, 0, cut), Bytes(fill, 0xFF), kEoi});
            // The slower way of decoding serves as the reference; the options compared with it
            // differ only in the look-up and the piece size.
            const PageOptions codeByCode = {
                .toRgb = false, .acVariant = page.acVariant, .oneLookUpRuns = false};
            const Page expected = DecodePage(stream, codeByCode);
            for (const uint32_t piece : {1u << 16, 5u}) {
              PageOptions options = codeByCode;
              options.oneLookUpRuns = true;
              options.inputPiece = piece;
              const Page decoded = DecodePage(stream, options);
              EXPECT_EQ(decoded.result, expected.result);
              EXPECT_TRUE(decoded.rows == expected.rows);
            }
            // Data that was sound up to the cut ends the page, with every row of MCUs that it completed.
            if (last.isValid && cut < data.size()) {
              EXPECT_EQ(expected.result, IP_DONE);
              EXPECT_TRUE(expected.rows == Slice(whole.rows, 0, expected.rows.size()));
              EXPECT_EQ(expected.rows.size() % mcuRowBytes, 0u);
            }
          }
        }
      }
    }
  }
}

// The second component has two samples for every three pixels, so its second block begins with the fifth
// group.
TEST(JpegScan, RepeatsTheLastSampleOfAGroupWhereFactorsDoNotDivide) {
  const Bytes rows = DecodeNumberedBlocks(24, 24, {0x33, 0x22}, false);
  // Two neighbouring pixels, each with one byte for either component.
  const auto pixels = [&](size_t x, size_t y) { return Slice(rows, 2 * (24 * y + x), 4); };
  // The first component has blocks 1 to 9 and the second 10 to 13. Pixel 11 is the last of the
  // fourth group and repeats sample 7, still in block 10; pixel 12 takes sample 8, the first of
  // block 11.
  EXPECT_EQ(pixels(11, 0), (Bytes{2, 10, 2, 11}));
  EXPECT_EQ(pixels(7, 11), (Bytes{4, 10, 5, 10}));
  EXPECT_EQ(pixels(22, 12), (Bytes{6, 13, 6, 13}));
}

TEST(JpegScan, RawFormKeepsTheSubsampling) {
  const Bytes rows = DecodeNumberedBlocks(13, 15, {0x22, 0x11, 0x11}, true);
  // A group holds four samples of the first component and one of each other. The width of 13 is
  // filled up to 16, which gives 8 groups across, and 15 rows need 8 rows of groups.
  EXPECT_EQ(rows.size(), 8u * 8 * 6);
  // Groups 3 and 4 lie on either side of pixel 8, where the first component passes from block 1 to
  // block 2.
  EXPECT_EQ(Slice(rows, 3 * 6, 12), (Bytes{1, 1, 1, 1, 5, 6, 2, 2, 2, 2, 5, 6}));
  EXPECT_EQ(Slice(rows, 4 * 8 * 6, 6), (Bytes{3, 3, 3, 3, 5, 6}));

  // Three components without subsampling come out at the page's own size, 6 bytes for two pixels,
  // whereas two components give 16 bytes for the same page.
  EXPECT_EQ(DecodeNumberedBlocks(2, 1, {0x11, 0x11, 0x11}, true), (Bytes{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(DecodeNumberedBlocks(2, 1, {0x11, 0x11}, true).size(), 2u * 8);
}

}  // namespace
}  // namespace RkImagePipeline::Testing
