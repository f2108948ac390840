// A PNG's chunk structure, checked on the raw bytes before any decoder sees
// them: decoders differ in what damage they let pass (Windows' draws what it
// can of a cut file) and some allocate the whole image from the header alone.
#pragma once

#include <cstdint>
#include <span>

namespace gui::services {

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
};

// Checks the signature, that IHDR comes first with a size within
// platform::kMaxImageSide, the checksum of every critical chunk, and that the data
// reaches IEND. Throws DecodeError; returns the image's size.
PngSize checkPngChunks(std::span<const uint8_t> png);

}  // namespace gui::services
