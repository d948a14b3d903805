/*
 * Wraps the pixels of a page in a WIC bitmap and has the PNG encoder write them to a file as its
 * one frame. The order matters: the encoder needs the open stream, the frame needs its settings
 * before the pixels, and the frame is committed before the encoder. A step that fails throws, and
 * the ComPtrs release what was made.
 */
#include "png.h"

#include <wincodec.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

void WritePng(const std::wstring& path, const Page& page, const Request& request) {
  const auto check = [](HRESULT result) {
    if (FAILED(result)) throw Failure{"Writing the picture", result};
  };
  const GUID format = request.mode == C_MODE_COLOR       ? GUID_WICPixelFormat24bppRGB
                      : request.mode == C_MODE_GREYSCALE ? GUID_WICPixelFormat8bppGray
                                                         : GUID_WICPixelFormatBlackWhite;
  const auto bytes = UINT(page.pixels.size());

  ComPtr<IWICImagingFactory> factory;
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
  ComPtr<IWICBitmap> bitmap;
  // The height follows from the bytes that arrived: 128,000 bytes at 1,280 a line make 100 lines.
  check(factory->CreateBitmapFromMemory(page.width, bytes / page.bytesPerLine, format, page.bytesPerLine,
                                        bytes, const_cast<BYTE*>(page.pixels.data()), &bitmap));

  ComPtr<IWICStream> file;
  check(factory->CreateStream(&file));
  check(file->InitializeFromFilename(path.c_str(), GENERIC_WRITE));
  ComPtr<IWICBitmapEncoder> encoder;
  check(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder));
  check(encoder->Initialize(file.Get(), WICBitmapEncoderNoCache));

  ComPtr<IWICBitmapFrameEncode> frame;
  check(encoder->CreateNewFrame(&frame, nullptr));
  check(frame->Initialize(nullptr));
  check(frame->SetResolution(request.resolution, request.resolution));
  // The encoder has its own order of the colours, and converts the bitmap to it.
  GUID stored = request.mode == C_MODE_COLOR ? GUID_WICPixelFormat24bppBGR : format;
  // SetPixelFormat writes back the format that it settled on, so it needs a variable.
  check(frame->SetPixelFormat(&stored));
  check(frame->WriteSource(bitmap.Get(), nullptr));
  check(frame->Commit());
  check(encoder->Commit());
}
