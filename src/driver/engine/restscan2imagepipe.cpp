// A page that travels as JPEG, on its way through the image pipe.

#include <algorithm>

#include "driver/engine/restscan2.h"
#include "driver/engine/stopwatch.h"
#include "imagepipe/convertcolorspacetransform.h"
#include "imagepipe/jpegdecodetransform.h"

// Turns the JPEG data of a scan job into the uncompressed rows that the host reads.
// SetUpImagePipeLine builds the pipe and clears the state of the page before, so it has to run
// before a page's first read. UseImagePipeLine then serves the reads through DecodeInto, which
// fetches compressed data and converts it until the host's buffer is full or the image ends.
// m_ulInBufferOffset and m_ulInBufferBytes bound the input still to be decoded. m_ReadDone means
// that the device has sent everything, m_IP_DONEreached that the decoder has finished; the first
// normally comes earlier.
RK_LOG_MODULE(WzScanCorvaneMiniDvr);

namespace RkRestScan {

using namespace RkDeviceModel;
using namespace RkImagePipeline;

namespace {

// With all bits set a byte is white in gray as well as in RGB rows, so the filler needs no
// knowledge of the format.
constexpr BYTE kWhite = 0xFF;
// Keeps DecodeInto from spinning when a read brings no bytes although the data has not ended.
constexpr DWORD kNoDataPauseMs = 100;

// Compressed data is fetched in small pieces, so that decoding proceeds while the page is still arriving.
constexpr uint32_t kChunksPerRequest = 5;

// These stand in until the decoder has read the header.
constexpr IMAGE_TRAITS kDefaultTraits{
    .lRowPixels = 640,
    .iPixelBits = 24,
    .iPixelComponents = 3,
    .lXDpi = ToFixedPoint(300),
    .lYDpi = ToFixedPoint(300),
    .lNumRows = kUnknownRowCount,
    .iPageCount = 1,
    .iPageNumber = 1,
};

}  // namespace

HRESULT CRestScan2::SetUpImagePipeLine(InputSource source) {
  RK_TRACE(trace);
  trace.Detail(1, L"CRestScan2::SetUpImagePipeLine Set up Image Pipe");
  // The pipe is put together in a local and moved to the member only when complete, so an
  // exception cannot leave a half-built one there. The transforms run in the order in which they
  // are added: decode first, then convert the colors.
  try {
    using CColorSpace = CConvertColorSpaceTransform;
    auto colorSpace = std::make_unique<CColorSpace>();
    colorSpace->Parameters()[CColorSpace::kModeParameter] = CColorSpace::kYCbCrToRgb;
    auto pipe = std::make_unique<CImagePipe>();
    pipe->ipAddTransform(std::make_unique<CJPEGDecodeTransform>());
    pipe->ipAddTransform(std::move(colorSpace));
    m_pImagePipe = std::move(pipe);
  } catch (...) {
    return trace.ReturnCaught();
  }

  IMAGE_TRAITS traits = kDefaultTraits;
  // DNL is the JPEG marker that gives the number of lines after the image data, for a height that
  // was not known when the header was written.
  if (source == InputSource::Adf) {
    trace.Detail(1, L"CRestScan2::SetUpImagePipeLine ADF Scan - forcing use of DNL height");
    traits.bUseDnlHeight = 1;
  }
  // ReadScan chooses the decoding path by testing m_pImagePipe, so a pipe that refused its traits
  // must not stay behind.
  if (m_pImagePipe->ipSetDefaultInputTraits(traits) != IP_DONE) {
    DeleteImagePipeLine();
    return trace.Fail(E_FAIL, L"CRestScan2::SetUpImagePipeLine ipSetDefaultInputTraits error");
  }

  Delete_pInBuffer();
  m_ReadDone = false;
  m_IP_DONEreached = false;
  m_bRowFormatChecked = false;
  m_hrDecoding = S_OK;
  return S_OK;
}

void CRestScan2::DeleteImagePipeLine() {
  RK_TRACE(trace);
  if (m_pImagePipe) trace.Detail(1, L"CRestScan2::DeleteImagePipeLine Delete Image Pipe");
  m_pImagePipe.reset();
}

void CRestScan2::Delete_pInBuffer() {
  RK_TRACE(trace);
  if (!m_pInBuffer.empty()) trace.Detail(1, L"CRestScan2::Delete_pInBuffer Delete m_pInBuffer");
  // Assigning a fresh vector gives the memory back, where clear() would keep the capacity. Both
  // counters go to zero with it, so that no offset points into the old data.
  m_pInBuffer = std::vector<BYTE>();
  m_ulInBufferOffset = 0;
  m_ulInBufferBytes = 0;
}

// S_OK means a full buffer and S_FALSE a short one at the end of the image. If the image ends 1200
// bytes into a 3000-byte read, that read returns S_FALSE with 1200, and the next returns S_OK with
// 3000 white bytes.
HRESULT CRestScan2::UseImagePipeLine(std::span<BYTE> buffer, uint32_t* bytesRead) {
  RK_TRACE(trace);
  // A page that has failed stays failed, or the next read would pass the rest of it off as a short page.
  RK_RETURN_IF_FAILED(trace, m_hrDecoding);
  if (m_IP_DONEreached) {
    std::ranges::fill(buffer, kWhite);
    *bytesRead = buffer.size();
    trace.Detail(1, L"CRestScan2::UseImagePipeLine = m_IP_DONEreached faking white data %d", *bytesRead);
    return S_OK;
  }

  uint32_t filled = 0;
  // Stored in the member before it is tested, so that later reads of this page meet the same
  // failure.
  m_hrDecoding = DecodeInto(buffer, filled);
  if (FAILED(m_hrDecoding) || m_IP_DONEreached) Delete_pInBuffer();
  RK_RETURN_IF_FAILED(trace, m_hrDecoding);

  if (m_IP_DONEreached) trace.Detail(1, L"CRestScan2::UseImagePipeLine m_IP_DONEreached at end of func");
  *bytesRead = filled;
  return trace.Return(filled < buffer.size() ? S_FALSE : S_OK);
}

HRESULT CRestScan2::DecodeInto(std::span<BYTE> buffer, uint32_t& filled) {
  RK_TRACE(trace);
  // A fifth of the request: 3000 bytes give chunks of 600. A request under five bytes is used
  // whole, as 3 / 5 would be 0 and nothing would ever be fetched.
  const uint32_t chunkBytes =
      buffer.size() < kChunksPerRequest ? buffer.size() : buffer.size() / kChunksPerRequest;
  // Asked twice in each turn, first to decide on a fetch and then to see whether the fetch brought
  // anything. Once m_ReadDone is set it is false even with no input left, so the pipe is still
  // called and can deliver its remaining rows.
  const auto needsData = [&] { return !m_ReadDone && m_ulInBufferOffset == m_ulInBufferBytes; };

  while (filled < buffer.size() && !m_IP_DONEreached) {
    if (needsData()) RK_RETURN_IF_FAILED(trace, FetchCompressedData(chunkBytes));

    // Tested after the fetch, which may have taken a while, and before anything more is decoded.
    // The page is stopped on the device before the cancel is reported.
    if (m_bPCCancel) {
      bool cancelled = false;
      StopJobPage(&cancelled, false);
      return trace.Fail(E_SCAN_CANCELLED, L"%S: m_bPCCancel is true so set HR=E_SCAN_CANCELLED", __func__);
    }
    if (needsData()) {
      Sleep(kNoDataPauseMs);
    } else {
      RK_RETURN_IF_FAILED(trace, ConvertCompressedData(buffer, filled));
    }
  }
  return S_OK;
}

HRESULT CRestScan2::FetchCompressedData(uint32_t chunkBytes) {
  RK_TRACE(trace);
  trace.Detail(1,
               L"-->>>>>CRestScan2::UseImagePipeLine Get another buffer from device "
               L"**********************************************");
  try {
    m_pInBuffer.resize(chunkBytes);
  } catch (const std::bad_alloc& error) {
    return trace.Fail(E_FAIL, L"CRestScan2::Initialize -- failed to allocate m_pInBuffer, %S", error.what());
  }

  const CStopwatch watch;
  // Cleared before the read, so that old bytes are not taken for new ones if it fails.
  m_ulInBufferOffset = 0;
  m_ulInBufferBytes = 0;
  HRESULT hr = m_pIScanJob->ReadScan(m_pInBuffer.data(), chunkBytes, &m_ulInBufferBytes);
  trace.Detail(1,
               L"*TIME4A-J1*  CRestScan2::UseImagePipeLine m_pIScanJob->ReadScan %ld secs %ld "
               L"m_ulInBufferBytes %ld HR 0x%08X",
               watch.Seconds(), watch.Milliseconds(), m_ulInBufferBytes, hr);
  if (hr == E_SCAN_CANCELLED) {
    return trace.Fail(
        hr, L"CRestScan2::UseImagePipeLine: m_pIScanJob->ReadScan returned E_SCAN_CANCELLED 0x%08X", hr);
  }
  if (FAILED(hr)) {
    return trace.Fail(hr, L"CRestScan2::UseImagePipeLine: m_pIScanJob->ReadScan failed 0x%08X", hr);
  }
  // S_FALSE marks the end but may come with bytes. Their count stays in m_ulInBufferBytes, and the
  // next conversion decodes them.
  if (hr != S_FALSE) return S_OK;

  // The device has sent everything, so it need not wait for the host to read the rest.
  trace.Detail(1, L"CRestScan2::HR == S_FALSE - done reading from device switch HR to S_OK");
  m_ReadDone = true;
  bool cancelled = false;
  // StopJobPage remembers this answer, and the host's later StopScan gets it again. Any failure
  // here, not only a cancel, goes back to DecodeInto and fails the page.
  hr = StopJobPage(&cancelled, false);
  if (hr == E_SCAN_CANCELLED) return trace.Fail(hr, L"%S: StopScan returned HR=E_SCAN_CANCELLED", __func__);
  trace.Detail(
      1,
      L"CRestScan2::UseImagePipeLine_pIScanJob->ReadScan 2 END OF DATA REACHED m_ulInBufferBytes %ld "
      L"HR 0x%08X m_ReadDone %d, Called CJobStopScan bFPCancel  <- %d",
      m_ulInBufferBytes, hr, m_ReadDone, cancelled);
  return trace.Return(hr);
}

HRESULT CRestScan2::ConvertCompressedData(std::span<BYTE> buffer, uint32_t& filled) {
  RK_TRACE(trace);
  const uint32_t available = m_ulInBufferBytes - m_ulInBufferOffset;
  // No input at all tells the pipe that the data has ended.
  const BYTE* const input = available > 0 ? &m_pInBuffer[m_ulInBufferOffset] : nullptr;

  const CStopwatch watch;
  Transfer transfer;
  // The pipe may use part of the input and fill part of the output. If it takes 450 of 600 bytes,
  // the offset moves to 450 and the other 150 are offered in the next turn without a fetch.
  const IpResult result = m_pImagePipe->ipConvert(
      available, input, &transfer.used, &transfer.nextInputPosition, buffer.size() - filled, &buffer[filled],
      &transfer.written, &transfer.outputPosition);
  m_ulInBufferOffset += transfer.used;
  filled += transfer.written;

  trace.Detail(1,
               L" *TIME4A-J2*  CRestScan2::UseImagePipeLine -ipConvert took %ld secs %ld dwOutUsed %ld "
               L"wResult %ld HR 0x%08X \r\n",
               watch.Seconds(), watch.Milliseconds(), transfer.written, result, S_OK);
  trace.Detail(
      1,
      L"CRestScan2::UseImagePipeLine After IPConvert: m_ulInBufferBytes %ld, m_ulInBufferOffset %ld, "
      L"dwInUsed %ld  inRemaining %ld",
      m_ulInBufferBytes, m_ulInBufferOffset, transfer.used, available - transfer.used);
  trace.Detail(1,
               L"CRestScan2::UseImagePipeLine After IPConvert: ulBytes %ld ulOutBufferOffset %ld, "
               L"dwOutUsed %ld wResult %ld",
               buffer.size(), filled, transfer.written, result);

  // The result is a set of bits, so the error bits are tested first and win over an IP_DONE in the
  // same result.
  if (result & (IP_BAD_INPUT | IP_FAILED)) {
    return trace.Fail(E_FAIL, L"CRestScan2::UseImagePipeLine: ipConvert problem. %x returning E_FAIL",
                      result);
  }
  // Comes before the test for IP_DONE, so that a page which finishes in a single call is checked
  // as well.
  RK_RETURN_IF_FAILED(trace, CheckRowFormat());
  if (result & IP_DONE) {
    m_IP_DONEreached = true;
    LogDecodedImage();
  }
  return S_OK;
}

// The rows are cut into lines of the length that the device announced, so any others would give a skewed
// page.
HRESULT CRestScan2::CheckRowFormat() {
  RK_TRACE(trace);
  IMAGE_TRAITS traits;
  // Without traits to compare, the check is put off to the next conversion. Once made, it is not
  // repeated for this page.
  if (m_bRowFormatChecked || m_pImagePipe->ipGetImageTraits(traits) != IP_DONE) return S_OK;
  m_bRowFormatChecked = true;

  ColorSpace colorSpace{};
  uint32_t bytesPerLine = 0;
  m_pIScanJob->get_ColorSpace(&colorSpace);
  m_pIScanJob->get_BytesPerLine(&bytesPerLine);
  // A color row of 2550 pixels must be a line of 7650 bytes, a gray one 2550. The product is
  // formed in 64 bits so that a large width cannot overflow.
  const int components = colorSpace == ColorSpace::Color ? 3 : 1;
  if (traits.iPixelComponents == components && int64_t{traits.lRowPixels} * components == bytesPerLine) {
    return S_OK;
  }
  return trace.Fail(E_FAIL, L"%S: rows of %d pixels with %d components are not lines of %u bytes", __func__,
                    traits.lRowPixels, traits.iPixelComponents, bytesPerLine);
}

// Serves the log only; the result of the query is printed and not acted on.
void CRestScan2::LogDecodedImage() {
  RK_TRACE(trace);
  const CStopwatch watch;
  IMAGE_TRAITS traits;
  const IpResult result = m_pImagePipe->ipGetImageTraits(traits);
  trace.Detail(1, L"CRestScan2::UseImagePipeLine ipGetImageTraits %d outTraits.lNumRows %d", result,
               traits.lNumRows);
  trace.Detail(1,
               L" *TIME4A-J3*  CRestScan2::UseImagePipeLine ipGetImageTraits took %ld secs %ld wResult %ld "
               L"HR 0x%08X \r\n",
               watch.Seconds(), watch.Milliseconds(), result, S_OK);
}

}  // namespace RkRestScan
