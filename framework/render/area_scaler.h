// Area-averaging resampler fed one source row at a time. Each destination
// pixel is the average of the source area it covers, taken in premultiplied
// alpha so that transparent neighbours do not darken anti-aliased edges. Only
// one destination row is accumulated at a time, whatever the source size.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/bitmap.h"

namespace gui::render {

class AreaScaler {
 public:
  AreaScaler(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

  // `row` holds sourceWidth straight-alpha BGRA pixels; rows come top down.
  void pushRow(const uint32_t* row);
  // The scaled image, premultiplied; valid once every source row was pushed.
  Bitmap finish();

 private:
  struct Tap {
    int source;
    float weight;
  };
  static int checkedSourceWidth(int sourceWidth, int sourceHeight, int destWidth, int destHeight);
  void reduceRow(const uint32_t* row);
  void addToRow(std::vector<float>& acc, float weight);
  void emitRow(std::vector<float>& acc);

  int sourceWidth_, sourceHeight_;
  double rowsPerDest_;         // source rows per destination row
  std::vector<int> tapStart_;  // per destination column: first tap index (+1 entry at the end)
  std::vector<Tap> taps_;
  std::vector<float> reduced_;  // the current source row, reduced horizontally
  std::vector<float> current_;  // the destination row being accumulated
  int sourceRow_ = 0;
  int destRow_ = 0;
  Bitmap out_;
};

}  // namespace gui::render
