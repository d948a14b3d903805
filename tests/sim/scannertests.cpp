/*
 * Tests the simulated scanner without a channel: Ask hands a request straight to Serve and returns
 * what the handler left in a CRecordedReply. The scanner tests post settings as XML and then fetch
 * pages and job states, which makes the order of the requests matter. The paper tests compare
 * images from Draw with each other and with what the Windows Imaging Component decodes.
 */
#include <gmock/gmock.h>
#include <wincodec.h>
#include <wrl/client.h>

#include "foundation/utils/os/comapartment.h"
#include "sim/scanner/scanner.h"
#include "sim/scanner/xmltext.h"

namespace Sim {
namespace {

using Microsoft::WRL::ComPtr;
using testing::HasSubstr;

// Takes the place of the channel.
struct CRecordedReply final : IReply, Response {
  // Assigns the Response part as a whole, so a later Send or Begin replaces all that was recorded,
  // while SendRaw and Write add to the body.
  void Send(const Response& response) override { static_cast<Response&>(*this) = response; }
  void SendRaw(std::string_view bytes) override { body += bytes; }
  void Begin(int code, const Headers& fields, std::optional<uint64_t>) override { Send({code, fields}); }
  bool Write(std::string_view bytes) override { return SendRaw(bytes), true; }
  bool Flush() override { return true; }
  // Returns at once, so a handler that waits for an event cannot block the test.
  HoldResult Hold(HANDLE, DWORD) override { return HoldResult::TimedOut; }
};

Response Ask(CScanner& scanner, std::string method, std::string target, std::string body = {}) {
  CRecordedReply reply;
  scanner.Serve({std::move(method), std::move(target), {}, {}, std::move(body)}, reply);
  return reply;
}

std::string DocumentOf(const Settings& settings) {
  return Xml::Document("scan:ScanSettings", WriteSettings(settings)).body;
}

TEST(SimulatedScanner, RefusesWhatItCannotScan) {
  CScanner scanner({.duplex = false});
  // Each entry departs from the default settings, which are accepted further down, so the 400 can
  // only come from the fields named here.
  const Settings kImpossible[] = {
      {.xResolution = 123},
      {.width = 0},
      {.left = 1},
      {.top = 209},
      {.mode = Mode::BlackAndWhite, .jpeg = true},
      {.source = Source::Duplex},
  };
  for (const Settings& settings : kImpossible)
    EXPECT_EQ(Ask(scanner, "POST", kScanJobsPath, DocumentOf(settings)).status, 400) << DocumentOf(settings);

  const std::string good = DocumentOf({});
  EXPECT_EQ(Ask(scanner, "POST", kScanJobsPath, good.substr(0, good.size() - 10)).status, 400);
  EXPECT_EQ(Ask(scanner, "POST", kScanJobsPath, Xml::Element("ScanSettings", WriteSettings({}))).status, 400);
  // The settings are valid but the feeder is empty, hence 409 and not 400. None of the refused
  // requests may leave a job behind, or the good one would get 503 as its repetition does.
  EXPECT_EQ(Ask(scanner, "POST", kScanJobsPath, DocumentOf({.source = Source::Feeder})).status, 409);
  EXPECT_EQ(Ask(scanner, "POST", kScanJobsPath, good).status, 201);
  EXPECT_EQ(Ask(scanner, "POST", kScanJobsPath, good).status, 503);
}

TEST(SimulatedScanner, SendsTheBackOfASheetUpsideDown) {
  const Settings settings{.source = Source::Duplex, .mode = Mode::Grey, .xResolution = 75, .yResolution = 75};
  CScanner scanner;
  scanner.LoadFeeder(Stack(1, 2000));
  ASSERT_EQ(Ask(scanner, "POST", kScanJobsPath, DocumentOf(settings)).status, 201);

  const std::string front = Ask(scanner, "GET", "/Scan/Jobs/1/Pages/1").body;
  // Asked between the two pages, once the first has been sent. 500 lines are 2000 * 75 / 300, the
  // sheet's length at 75 dots per inch.
  EXPECT_THAT(Ask(scanner, "GET", "/Jobs/JobList/1").body, HasSubstr("<scan:TotalLines>500<"));
  const std::string back = Ask(scanner, "GET", "/Scan/Jobs/1/Pages/2").body;
  EXPECT_TRUE(Bytes(front.begin(), front.end()) == Draw({1, 2000}, settings).pixels);
  // Grey has one byte per pixel, so reading the bytes from last to first turns the page by 180
  // degrees. In colour this would also swap the channels.
  EXPECT_TRUE(Bytes(back.rbegin(), back.rend()) == Draw({2, 2000}, settings).pixels);
  EXPECT_EQ(scanner.LastJobState(), JobState::Completed);
}

TEST(SimulatedPaper, ShowsAShiftOrAnotherSide) {
  const Settings settings{.mode = Mode::BlackAndWhite, .width = 1001, .height = 3200};
  const Image page = Draw({1}, settings);
  EXPECT_EQ(Difference(page, Draw({1}, settings)), 0);
  // 255 is the widest gap between two 8-bit samples, so another side, or a shift by a single unit
  // below, shows at full contrast.
  EXPECT_EQ(Difference(page, Draw({4}, settings)), 255);
  for (const auto edge : {&Settings::left, &Settings::top}) {
    Settings shifted = settings;
    shifted.*edge = 1;
    EXPECT_EQ(Difference(page, Draw({1}, shifted)), 255);
  }
}

TEST(SimulatedPaper, JpegMeansTheSameToTheSystemsDecoder) {
  // Declared before the COM pointers, so that they are released before the apartment goes.
  const RkUtils::CComApartment apartment(COINIT_MULTITHREADED);
  ComPtr<IWICImagingFactory> factory;
  ASSERT_HRESULT_SUCCEEDED(
      CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));

  for (const auto& [mode, format] : {std::pair(Mode::Grey, GUID_WICPixelFormat8bppGray),
                                     std::pair(Mode::Colour, GUID_WICPixelFormat24bppRGB)}) {
    const Settings settings{.mode = mode, .jpeg = true, .xResolution = 100, .yResolution = 100};
    Bytes jpeg = Encode({}, settings);
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICBitmapSource> converted;
    ASSERT_HRESULT_SUCCEEDED(factory->CreateStream(&stream));
    // The stream reads from this memory without copying it, and decoding on demand may do so as
    // late as CopyPixels, so jpeg must outlive them.
    ASSERT_HRESULT_SUCCEEDED(stream->InitializeFromMemory(jpeg.data(), DWORD(jpeg.size())));
    ASSERT_HRESULT_SUCCEEDED(
        factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder));
    ASSERT_HRESULT_SUCCEEDED(decoder->GetFrame(0, &frame));
    ASSERT_HRESULT_SUCCEEDED(WICConvertBitmapSource(format, frame.Get(), &converted));

    const Image drawn = Draw({}, settings);
    Image decoded{mode, drawn.width, drawn.height, Bytes(drawn.pixels.size())};
    ASSERT_HRESULT_SUCCEEDED(converted->CopyPixels(nullptr, BytesPerLine(mode, drawn.width),
                                                   UINT(decoded.pixels.size()), decoded.pixels.data()));
    EXPECT_LE(Difference(decoded, drawn), kJpegTolerance);
  }
}

}  // namespace
}  // namespace Sim
