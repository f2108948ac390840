#include "framework/render/area_scaler.h"

#include <algorithm>
#include <cmath>

#include "framework/base/errors.h"
#include "framework/platform/services.h"

namespace gui::render {
namespace {

// Overlap of source cell [i, i + 1) with the span [lo, hi).
float overlap(int i, double lo, double hi) {
  return static_cast<float>(std::max(0.0, std::min(hi, i + 1.0) - std::max(lo, double(i))));
}

}  // namespace

// Runs before any member allocates: the sizes decide how much it allocates.
int AreaScaler::checkedSourceWidth(int sourceWidth, int sourceHeight, int destWidth,
                                   int destHeight) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || destWidth <= 0 || destHeight <= 0) {
    throw Error("image scaler: empty source or destination");
  }
  if (destWidth > platform::kMaxImageSide || destHeight > platform::kMaxImageSide) {
    throw DecodeError("image scaler: " + std::to_string(destWidth) + " x " +
                      std::to_string(destHeight) + " pixels is larger than an image may be drawn");
  }
  return sourceWidth;
}

AreaScaler::AreaScaler(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
    : sourceWidth_(checkedSourceWidth(sourceWidth, sourceHeight, destWidth, destHeight)),
      sourceHeight_(sourceHeight),
      rowsPerDest_(double(sourceHeight) / destHeight),
      reduced_(size_t(destWidth) * 4),
      current_(size_t(destWidth) * 4),
      out_(destWidth, destHeight) {
  const double colsPerDest = double(sourceWidth) / destWidth;
  for (int x = 0; x < destWidth; ++x) {
    tapStart_.push_back(int(taps_.size()));
    const double lo = x * colsPerDest, hi = (x + 1) * colsPerDest;
    const int last = std::min(sourceWidth - 1, int(std::ceil(hi)) - 1);
    for (int i = int(std::floor(lo)); i <= last; ++i) {
      const float w = overlap(i, lo, hi) / float(colsPerDest);
      if (w > 0)
        taps_.push_back({i, w});
    }
  }
  tapStart_.push_back(int(taps_.size()));
}

void AreaScaler::reduceRow(const uint32_t* row) {
  const int width = out_.width();
  for (int x = 0; x < width; ++x) {
    float b = 0, g = 0, r = 0, a = 0;
    for (int t = tapStart_[x]; t < tapStart_[x + 1]; ++t) {
      const uint32_t p = row[taps_[t].source];
      const float wa = taps_[t].weight * alphaOf(p);
      b += wa * blueOf(p);
      g += wa * greenOf(p);
      r += wa * redOf(p);
      a += wa;
    }
    float* o = &reduced_[size_t(x) * 4];
    o[0] = b / 255.0f;
    o[1] = g / 255.0f;
    o[2] = r / 255.0f;
    o[3] = a;
  }
}

void AreaScaler::addToRow(std::vector<float>& acc, float weight) {
  if (weight <= 0)
    return;
  for (size_t i = 0; i < acc.size(); ++i) acc[i] += weight * reduced_[i];
}

void AreaScaler::emitRow(std::vector<float>& acc) {
  uint32_t* out = out_.row(destRow_++);
  const float norm = float(1.0 / rowsPerDest_);
  for (int x = 0; x < out_.width(); ++x) {
    const float* c = &acc[size_t(x) * 4];
    const float a = std::clamp(c[3] * norm, 0.0f, 255.0f);
    auto channel = [&](float v) { return uint32_t(std::clamp(v * norm, 0.0f, a) + 0.5f); };
    out[x] = packPixel(uint32_t(a + 0.5f), channel(c[2]), channel(c[1]), channel(c[0]));
  }
  std::fill(acc.begin(), acc.end(), 0.0f);
}

void AreaScaler::pushRow(const uint32_t* row) {
  if (sourceRow_ >= sourceHeight_)
    throw Error("image scaler: more rows than the source has");
  reduceRow(row);
  // Source row i spans [i, i + 1); it feeds every destination row it overlaps.
  const int i = sourceRow_++;
  while (destRow_ < out_.height()) {
    const double lo = destRow_ * rowsPerDest_, hi = (destRow_ + 1) * rowsPerDest_;
    addToRow(current_, overlap(i, lo, hi));
    if (hi > i + 1)
      break;  // this destination row goes on in the next source row
    emitRow(current_);
  }
}

Bitmap AreaScaler::finish() {
  if (sourceRow_ != sourceHeight_)
    throw Error("image scaler: the source ended early");
  while (destRow_ < out_.height()) emitRow(current_);
  return std::move(out_);
}

}  // namespace gui::render
