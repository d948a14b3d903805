// The yardstick of the benchmark's decode rows, in the current folder. `encode` encodes the pages with
// libjpeg-turbo and leaves each as NAME.jpg. `decode` is one round of the yardstick's turns, which
// bench/timing.h describes; with --sse2 it keeps the library to SSE2 and decodes the colour and the grey page
// under names of their own.

// The library's header needs FILE declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/timing.h"
#include "bench/yardstick/page.h"

namespace Bench {
namespace {

constexpr int kQuality = 85;

struct PageKind {
  const char* name;
  Paper paper;
  J_COLOR_SPACE colourSpace;
};
constexpr PageKind kPages[] = {{"colour", Paper::White, JCS_YCbCr},
                               {"grey", Paper::White, JCS_GRAYSCALE},
                               {"tinted colour", Paper::Tinted, JCS_YCbCr},
                               {"tinted grey", Paper::Tinted, JCS_GRAYSCALE}};
constexpr size_t kSse2Pages = 2;  // The first ones, on plain paper.

// The library's default for colour is 4:2:0.
std::vector<uint8_t> EncodePage(Paper paper, J_COLOR_SPACE colourSpace) {
  jpeg_error_mgr errors;
  jpeg_compress_struct encoder;
  encoder.err = jpeg_std_error(&errors);
  jpeg_create_compress(&encoder);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&encoder, &bytes, &size);

  encoder.image_width = kPageWidth;
  encoder.image_height = kPageHeight;
  encoder.input_components = 3;
  encoder.in_color_space = JCS_RGB;
  jpeg_set_defaults(&encoder);
  jpeg_set_colorspace(&encoder, colourSpace);
  jpeg_set_quality(&encoder, kQuality, TRUE);

  jpeg_start_compress(&encoder, TRUE);
  std::vector<uint8_t> row(3 * kPageWidth);
  for (int y = 0; y < kPageHeight; ++y) {
    DrawRow(paper, y, row);
    JSAMPROW samples = row.data();
    jpeg_write_scanlines(&encoder, &samples, 1);
  }
  jpeg_finish_compress(&encoder);
  jpeg_destroy_compress(&encoder);

  std::vector<uint8_t> stream(bytes, bytes + size);
  std::free(bytes);
  return stream;
}

// With the library's fastest settings, and as many rows at a time as it likes best. Returns the decoded size.
size_t DecodePage(const std::vector<uint8_t>& stream) {
  jpeg_error_mgr errors;
  jpeg_decompress_struct decoder;
  decoder.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, stream.data(), stream.size());
  jpeg_read_header(&decoder, TRUE);
  decoder.dct_method = JDCT_IFAST;
  decoder.do_fancy_upsampling = FALSE;

  jpeg_start_decompress(&decoder);
  const JDIMENSION rowSize = decoder.output_width * decoder.output_components;
  const JSAMPARRAY rows = decoder.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&decoder), JPOOL_IMAGE,
                                                    rowSize, decoder.rec_outbuf_height);
  size_t bytes = 0;
  while (decoder.output_scanline < decoder.output_height) {
    bytes += rowSize * jpeg_read_scanlines(&decoder, rows, decoder.rec_outbuf_height);
  }
  jpeg_destroy_decompress(&decoder);
  return bytes;
}

double SteadyMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Encode() {
  for (const auto& [name, paper, colourSpace] : kPages) {
    const std::vector<uint8_t> stream = EncodePage(paper, colourSpace);
    std::ofstream page(std::string(name) + ".jpg", std::ios::binary);
    if (!page.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()))
             .flush()) {
      throw std::runtime_error("could not write the " + std::string(name) + " page");
    }
  }
}

void Decode(bool sse2) {
  // The library reads this once, on its first call, so these pages need a process of their own.
  if (sse2 && setenv("JSIMD_FORCESSE2", "1", 1) != 0) throw std::runtime_error("could not keep to SSE2");
  for (const PageKind& kind : std::span(kPages).first(sse2 ? kSse2Pages : std::size(kPages))) {
    const std::vector<uint8_t> stream = ReadPage(kind.name);
    DecodeRound(std::string(kind.name) + (sse2 ? " on SSE2" : ""), Side::Yardstick, SteadyMilliseconds,
                [&] { return DecodePage(stream); });
  }
}

}  // namespace
}  // namespace Bench

int main(int argc, char** argv) try {
  using namespace Bench;
  using Arguments = std::vector<std::string_view>;
  const Arguments arguments(argv + 1, argv + argc);
  if (arguments == Arguments{"encode"}) {
    Encode();
  } else if (arguments == Arguments{"decode"} || arguments == Arguments{"decode", "--sse2"}) {
    Decode(arguments.size() == 2);
  } else {
    std::fprintf(stderr, "usage: yardstick encode | decode [--sse2]\n");
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
} catch (const std::exception& error) {
  std::fprintf(stderr, "yardstick: %s\n", error.what());
  return EXIT_FAILURE;
}
