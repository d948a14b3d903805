/*
 * Covers what the decoder accepts, refuses and learns from the segments ahead of the coded data.
 * The refusal tests call ParseHeader on a decoder of their own for each header and look at the
 * status alone. The others decode a tiny page, because its samples show which tables were really
 * used: with a step of 8, one DC unit turns 128 into 129. The small builders make segments that
 * are odd in one chosen respect.
 */
#include <gtest/gtest.h>

#include "tests/imagepipe/jpegwriter.h"

namespace RkImagePipeline::Testing {
namespace {

IpResult ParseHeader(const Bytes& header) {
  CJPEGDecodeTransform decoder;
  Transfer transfer;
  IMAGE_TRAITS input, output;
  return decoder.ParseHeader(header, transfer, input, output);
}

// The number of symbols is independent of the counts, so a table can promise more symbols than it
// holds. Missing counts are filled up with zeros to the 16 code lengths.
Bytes HuffmanTable(uint8_t classAndNumber, Bytes counts, size_t symbols) {
  counts.resize(16);
  return Segment(0xC4, Join({{classAndNumber}, counts, Bytes(symbols, 0)}));
}

// Works on a copy. In a frame segment, counted from its marker, offset 4 is the sample precision
// and offset 12 the first component's quantisation table.
Bytes Changed(Bytes bytes, size_t offset, uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

Bytes Jfif(uint8_t unit) {
  return Segment(0xE0, {'J', 'f', 'I', 'F', 0, 1, 2, unit, 0, 75, 0, 150, 0, 0});
}

Bytes Fax(int version, int resolution) {
  return Segment(0xE1, Join({{'G', '3', 'F', 'A', 'X', 0}, Word(version), Word(resolution)}));
}

TEST(JpegHeader, RefusesWhatItCouldNotDecodeRightly) {
  const Bytes tables = Join({kSoi, Dqt(), Dht()});
  const Bytes frameAndScan = Join({Sof(8, 8), Sos()});
  // The high half of 0x10 selects 16-bit entries, so the 64 steps take 128 bytes.
  const Bytes sixteenBitTable = Segment(0xDB, Join({{0x10}, Bytes(128, 1)}));
  // Most cases spoil one element of the header that is asserted to be good below. Among the
  // Huffman tables, three codes of one bit cannot exist, as there are only two such patterns, and
  // 255 + 1 codes are one more than the table may have.
  const std::pair<const char*, Bytes> cases[] = {
      {"no start of image", Join({Dqt(), Dht(), frameAndScan})},
      {"end of image before the scan", Join({tables, kEoi, frameAndScan})},
      {"no frame", Join({tables, Sos()})},
      {"progressive", Join({tables, Sof(8, 8, {0x11}, 0xC2), Sos()})},
      {"a refused frame after a good one", Join({tables, Sof(8, 8), Sof(800, 8, {0x11}, 0xC2), Sos()})},
      {"12-bit samples", Join({tables, Changed(Sof(8, 8), 4, 12), Sos()})},
      {"width 0", Header(0, 8)},
      {"no components", Header(8, 8, {})},
      {"five components", Header(8, 8, Bytes(5, 0x11))},
      {"horizontal factor 0", Header(8, 8, {0x01})},
      {"vertical factor 0", Header(8, 8, {0x11, 0x10})},
      {"vertical factor 5", Header(8, 8, {0x15, 0x11})},
      {"a scan of one component in three", Join({tables, Sof(8, 8, Bytes(3, 0x11)), Sos(1)})},
      {"16-bit quantisation", Join({kSoi, sixteenBitTable, Dht(), frameAndScan})},
      {"quantisation table 4", Join({tables, Changed(Sof(8, 8), 12, 4), Sos()})},
      {"undefined DC table", Join({tables, Sof(8, 8), Sos(1, 0x10)})},
      {"AC table 4", Join({tables, Sof(8, 8), Sos(1, 0x04)})},
      {"defines Huffman table 4", Join({tables, HuffmanTable(0x04, {1}, 1), frameAndScan})},
      {"three codes of one bit", Join({tables, HuffmanTable(0x10, {3}, 3), frameAndScan})},
      {"256 codes", Join({tables, HuffmanTable(0x10, {0, 0, 0, 0, 0, 0, 0, 0, 255, 1}, 256), frameAndScan})},
      {"short header of width 0", ShortHeader{0, 8, 1, 0x1000, 0x1000, 50}.Write()},
      {"short header without components", ShortHeader{8, 8, 0, 0x1111, 0x1111, 50}.Write()},
      {"short header of five components", ShortHeader{8, 8, 5, 0x1111, 0x1111, 50}.Write()},
      {"short header without factors", ShortHeader{8, 8, 3, 0x1100, 0x1110, 50}.Write()},
  };
  // Shows that the shared parts are good, so that the refusals below come from what each case
  // changes.
  ASSERT_EQ(ParseHeader(Join({tables, frameAndScan})), IP_DONE | IP_READY);
  for (const auto& [name, header] : cases) EXPECT_EQ(ParseHeader(header), IP_FAILED | IP_BAD_INPUT) << name;
}

TEST(JpegHeader, RefusesAHeaderThatEndsTooSoon) {
  for (Bytes header : {Header(8, 8), ShortHeader{8, 8, 1, 0x1000, 0x1000, 50}.Write()}) {
    ASSERT_EQ(ParseHeader(header), IP_DONE | IP_READY);
    // Takes one byte off the end at a time, down to the empty header; each shorter form must fail,
    // wherever the cut falls.
    while (!header.empty()) {
      header.pop_back();
      ASSERT_EQ(ParseHeader(header), IP_FAILED | IP_BAD_INPUT) << header.size();
    }
  }
}

TEST(JpegHeader, ReadsOnPastWhatItDoesNotNeed) {
  // Table 0 comes second and alone has the step 8 that the expected samples need. Reading just the
  // first table, or ignoring the table numbers, would not give 129.
  const Bytes twoTables = Join({{1}, Bytes(64, 99), {0}, Bytes(64, 8)});
  // The only quantisation table is the one among these segments, so skipping too much loses it.
  // The half table of 99s and the Huffman table with 2 symbols for 3 codes must leave the complete
  // tables in force.
  const std::pair<const char*, Bytes> cases[] = {
      {"fill bytes and rubbish", Join({{1, 2, 0xFF, 0, 0xFF, 0x01, 0xFF, 0xFF}, Dqt()})},
      {"markers inside other segments", Join({Segment(0xFE, kEoi), Segment(0xE2, Header(1, 1)), Dqt()})},
      {"stray markers", Join({Restart(3), kSoi, Segment(0xCC, {0, 0}), Segment(0xDD, {0, 1, 0}), Dqt()})},
      {"a fax marker as long as a short header",
       Join({Segment(0xE1, Join({{'G', '3', 'F'}, Bytes(13)})), Dqt()})},
      {"two tables in one segment", Segment(0xDB, twoTables)},
      {"a table and a half", Segment(0xDB, Join({{0}, Bytes(64, 8), {0}, Bytes(63, 99)}))},
      {"a Huffman table short of its symbols", Join({HuffmanTable(0x00, {0, 3}, 2), Dqt()})},
  };
  for (const auto& [name, segments] : cases) {
    const Page page =
        DecodePage(Join({kSoi, Dht(), segments, Sof(8, 8, {0x11}, 0xC1), Sos(), Ramp(1), kEoi}));
    EXPECT_EQ(page.result, IP_DONE) << name;
    EXPECT_EQ(page.rows, Bytes(64, 129)) << name;
  }
}

TEST(JpegHeader, TakesTheResolutionFromAValidJfifOrFaxMarker) {
  // The fallback is 300 by 300: it applies to a density whose unit is not 1, to a fax resolution
  // of 600 and to a fax version other than 1994.
  const std::tuple<Bytes, int, int> cases[] = {
      {Jfif(1), 75, 150},         {Jfif(2), 300, 300},        {Fax(1994, 400), 400, 400},
      {Fax(1994, 600), 300, 300}, {Fax(1995, 400), 300, 300},
  };
  for (const auto& [segment, x, y] : cases) {
    const Page page = DecodePage(Join({kSoi, segment, Dqt(), Dht(), Sof(8, 8), Sos(), Ramp(1), kEoi}));
    EXPECT_EQ(page.traits.lXDpi, x << 16);
    EXPECT_EQ(page.traits.lYDpi, y << 16);
  }
}

TEST(JpegHeader, ShortHeaderHasAQualityOfItsOwnForTheDcStep) {
  // In the standard tables: a DC difference of 1, and the end of the block.
  const Bytes scan = CScanWriter().Bits(0b010'1'1010, 8).Finish();
  const Page page = DecodePage(Join({ShortHeader{8, 8, 1, 0x1000, 0x1000, 50, 200}.Write(), scan, kEoi}));
  // The standard DC step is 16 and the quality 200 makes it four times as large, so a difference
  // of 1 adds 64 / 8 = 8. With the general quality of 50 it would add only 2.
  EXPECT_EQ(page.rows, Bytes(64, 128 + 16 * 4 / 8));
}

TEST(JpegHeader, AcVariantLengthensTheOneCodeOfFifteenBits) {
  const auto decode = [](uint32_t code, int length, bool acVariant) {
    // A DC difference of zero, the code under test, its two value bits and the end of the block.
    const Bytes scan = CScanWriter().Bits(0b00, 2).Bits(code, length).Bits(0b11, 2).Bits(0b1010, 4).Finish();
    return DecodePage(Join({ShortHeader{8, 8, 1, 0x1000, 0x1000, 50}.Write(), scan, kEoi}),
                      {.acVariant = acVariant});
  };
  const Page standard = decode(0x7FC0, 15, false);
  ASSERT_EQ(standard.result, IP_DONE);
  // Without this, two blank blocks would pass the comparison below.
  EXPECT_NE(standard.rows, Bytes(64, 128));
  // 0xFF80 is 0x7FC0 with a zero bit appended: the same symbol under a code of 16 bits.
  EXPECT_EQ(decode(0xFF80, 16, true).rows, standard.rows);
}

}  // namespace
}  // namespace RkImagePipeline::Testing
