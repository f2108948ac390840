// PNG rows through the Windows Imaging Component: its PNG decoder behind a
// converter to straight BGRA, read one row at a time.
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "framework/services/png_chunks.h"

namespace gui::platform {
namespace {

using Microsoft::WRL::ComPtr;

[[noreturn]] void fail(const std::string& problem) {
  throw DecodeError("PNG: " + problem);
}

void check(HRESULT result, const std::string& action) {
  if (FAILED(result)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    fail("cannot " + action + " (" + code + ")");
  }
}

// COM stays set up for as long as a decoder lives. A thread that already runs
// COM in the other threading mode is fine too: WIC works in either.
class ComScope {
 public:
  ComScope() {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (result == RPC_E_CHANGED_MODE) {
      return;
    }
    check(result, "start COM");
    owned_ = true;  // S_FALSE too: every successful call needs its own balance
  }
  ~ComScope() {
    if (owned_) {
      CoUninitialize();
    }
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool owned_ = false;
};

class WicRowDecoder final : public RowDecoder {
 public:
  explicit WicRowDecoder(std::span<const uint8_t> png);

  int width() const override { return width_; }
  int height() const override { return height_; }
  void readRow(uint32_t* out) override;

 private:
  ComScope com_;  // first member, so that COM outlives every pointer below
  ComPtr<IWICFormatConverter> converter_;
  int width_ = 0;
  int height_ = 0;
  int nextRow_ = 0;
};

WicRowDecoder::WicRowDecoder(std::span<const uint8_t> png) {
  const PngSize header = checkPngChunks(png);
  ComPtr<IWICImagingFactory> factory;
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(&factory)),
        "start the imaging component");
  ComPtr<IWICStream> stream;
  check(factory->CreateStream(&stream), "create a stream");
  // The stream only reads; its signature merely lacks the const.
  check(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), DWORD(png.size())),
        "read the data");
  ComPtr<IWICBitmapDecoder> decoder;
  check(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder), "create a decoder");
  check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand), "read the header");
  ComPtr<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, &frame), "read the first frame");
  UINT width = 0;
  UINT height = 0;
  check(frame->GetSize(&width, &height), "read the image size");
  if (width != header.width || height != header.height) {
    fail("the decoded size differs from the header's");
  }
  width_ = int(width);
  height_ = int(height);
  check(factory->CreateFormatConverter(&converter_), "create a pixel converter");
  check(converter_->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                               nullptr, 0.0, WICBitmapPaletteTypeCustom),
        "convert the pixels to BGRA");
}

void WicRowDecoder::readRow(uint32_t* out) {
  if (nextRow_ >= height_) {
    fail("read past the last row (" + std::to_string(height_) + ")");
  }
  const WICRect row{0, nextRow_, width_, 1};
  const UINT bytes = UINT(width_) * sizeof(uint32_t);
  check(converter_->CopyPixels(&row, bytes, bytes, reinterpret_cast<BYTE*>(out)),
        "decode row " + std::to_string(nextRow_));
  ++nextRow_;
}

}  // namespace

std::unique_ptr<RowDecoder> openPng(std::span<const uint8_t> bytes) {
  return std::make_unique<WicRowDecoder>(bytes);
}

}  // namespace gui::platform
