// PNG rows through the Windows Imaging Component: its PNG decoder behind a
// converter to straight BGRA. WIC decodes a frame whole before it hands out
// a row (Wine's does), so a non-interlaced image is given to it a band of
// rows at a time (png_bands.h) and only an interlaced one whole.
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
#include "framework/services/win32/png_bands.h"

namespace gui::services::win32 {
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

constexpr int kBandRows = 32;

ComPtr<IWICImagingFactory> makeFactory() {
  ComPtr<IWICImagingFactory> factory;
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(&factory)),
        "start the imaging component");
  return factory;
}

// One PNG, decoded by WIC, its rows converted to straight BGRA.
class WicImage {
 public:
  WicImage(IWICImagingFactory& factory, std::span<const uint8_t> png);
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  // Rows [first, first + count) into `out`, one after the other.
  void copyRows(int first, int count, uint32_t* out);

 private:
  ComPtr<IWICFormatConverter> converter_;
  UINT width_ = 0;
  UINT height_ = 0;
};

WicImage::WicImage(IWICImagingFactory& factory, std::span<const uint8_t> png) {
  ComPtr<IWICStream> stream;
  check(factory.CreateStream(&stream), "create a stream");
  // The stream only reads; its signature merely lacks the const.
  check(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), DWORD(png.size())),
        "read the data");
  ComPtr<IWICBitmapDecoder> decoder;
  check(factory.CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder), "create a decoder");
  check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand), "read the header");
  ComPtr<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, &frame), "read the first frame");
  check(frame->GetSize(&width_, &height_), "read the image size");
  check(factory.CreateFormatConverter(&converter_), "create a pixel converter");
  check(converter_->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                               nullptr, 0.0, WICBitmapPaletteTypeCustom),
        "convert the pixels to BGRA");
}

void WicImage::copyRows(int first, int count, uint32_t* out) {
  const WICRect rows{0, first, int(width_), count};
  const UINT stride = width_ * sizeof(uint32_t);
  check(converter_->CopyPixels(&rows, stride, stride * UINT(count), reinterpret_cast<BYTE*>(out)),
        "decode row " + std::to_string(first));
}

class WicRowDecoder final : public platform::RowDecoder {
 public:
  explicit WicRowDecoder(std::span<const uint8_t> png);

  int width() const override { return int(size_.width); }
  int height() const override { return int(size_.height); }
  void readRow(uint32_t* out) override;

 private:
  void readBand();

  ComScope com_;  // first member, so that COM outlives every pointer below
  PngSize size_;  // checked before anything below reads the data
  ComPtr<IWICImagingFactory> factory_ = makeFactory();
  PngBands bands_;
  std::unique_ptr<WicImage> whole_;  // an interlaced image
  std::vector<uint32_t> band_;       // the current band's rows, converted
  int bandFirst_ = 0, bandRows_ = 0;
  int nextRow_ = 0;
  std::string failure_;  // of a band, given again for every later row
};

WicRowDecoder::WicRowDecoder(std::span<const uint8_t> png)
    : size_(checkPngChunks(png)), bands_(png) {
  // An image cut into bands is read by WIC a band at a time, the first with
  // the first row; an interlaced one is opened whole now.
  if (bands_.interlaced()) {
    whole_ = std::make_unique<WicImage>(*factory_.Get(), png);
    if (whole_->width() != size_.width || whole_->height() != size_.height)
      fail("the decoded size differs from the header's");
  }
}

void WicRowDecoder::readRow(uint32_t* out) {
  const int width = this->width(), height = this->height();
  if (nextRow_ >= height) {
    fail("read past the last row (" + std::to_string(height) + ")");
  }
  if (whole_) {
    whole_->copyRows(nextRow_, 1, out);
  } else {
    if (nextRow_ >= bandFirst_ + bandRows_)
      readBand();
    const uint32_t* row = band_.data() + size_t(nextRow_ - bandFirst_) * size_t(width);
    std::copy(row, row + width, out);
  }
  ++nextRow_;
}

// A band that failed leaves the image data half read: every later row
// fails the same way.
void WicRowDecoder::readBand() {
  if (!failure_.empty())
    throw DecodeError(failure_);
  try {
    const int rows = std::min(kBandRows, height() - nextRow_);
    WicImage band(*factory_.Get(), bands_.next(rows));
    if (band.width() != size_.width || band.height() != UINT(rows))
      fail("the decoded size differs from the header's");
    band_.resize(size_t(width()) * size_t(rows));
    band.copyRows(0, rows, band_.data());
    bandFirst_ = nextRow_;
    bandRows_ = rows;
  } catch (const DecodeError& error) {
    failure_ = error.what();
    throw;
  }
}

}  // namespace

}  // namespace gui::services::win32

namespace gui::platform {

using services::win32::WicRowDecoder;

std::unique_ptr<RowDecoder> openPng(std::span<const uint8_t> bytes) {
  return std::make_unique<WicRowDecoder>(bytes);
}

}  // namespace gui::platform
