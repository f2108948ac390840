// PNG rows through the Windows Imaging Component: its PNG decoder behind a
// converter to straight BGRA, read one row at a time.
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "framework/core/errors.h"
#include "framework/platform/services.h"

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

void checkSize(uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) {
    fail("the image has no pixels");
  }
  if (width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)) {
    fail("the image is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, more than " + std::to_string(kMaxImageSide) + " on a side");
  }
}

constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) {
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    table[n] = c;
  }
  return table;
}();

uint32_t crc32(std::span<const uint8_t> bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) {
    c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

uint32_t bigEndian(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
         uint32_t(bytes[at + 3]);
}

// Windows' own decoder shows what it can of cut or damaged data, and some
// decoders allocate the whole image as soon as they have read the header. So
// the chunks are walked here first: the size limit holds before WIC sees the
// data, a file cut short (no end chunk) is refused, and checksums are held to
// libpng's default: critical chunks must match, ancillary ones that do not are
// merely skipped there, so they are let through here.
void checkChunks(std::span<const uint8_t> png) {
  static constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
  if (png.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), png.begin())) {
    fail("the data is not a PNG image");
  }
  for (size_t at = kSignature.size();;) {
    // Each chunk: 4 bytes length, 4 bytes type, the data, 4 bytes checksum.
    if (png.size() - at < 12 || bigEndian(png, at) > png.size() - at - 12) {
      fail("the data ends in the middle of a chunk");
    }
    const uint32_t length = bigEndian(png, at);
    const auto typeAndData = png.subspan(at + 4, 4 + length);
    const std::string type(typeAndData.begin(), typeAndData.begin() + 4);
    if (at == kSignature.size()) {
      if (type != "IHDR" || length != 13) {
        fail("the image header is missing");
      }
      checkSize(bigEndian(png, at + 8), bigEndian(png, at + 12));
    }
    const bool critical = (typeAndData[0] & 0x20) == 0;
    if (critical && crc32(typeAndData) != bigEndian(png, at + 8 + length)) {
      fail("the " + type + " chunk is damaged (bad checksum)");
    }
    if (type == "IEND") {
      return;
    }
    at += 12 + length;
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
  checkChunks(png);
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
  checkSize(width, height);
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
