// A premultiplied picture as runs of its pixels that are not transparent,
// row by row: long runs of one value as that value, the rest (anti-aliased
// edges, gradients) as the pixels themselves. The logo is two thirds
// transparency and flat colours: its runs take a tenth of its 160 KB, so
// that a frame fading it in reads next to nothing, and writes only the
// pixels that change with the opacity.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/bitmap.h"
#include "framework/base/geometry.h"

namespace gui::render {

class PictureRuns {
 public:
  explicit PictureRuns(const Bitmap& picture);

  // Where the picture is not transparent, in its own coordinates.
  const PixelRect& bounds() const { return bounds_; }
  // Writes the picture's pixels that are not transparent, scaled by
  // factor / 255, with its top-left corner at (x, y) of `target`, inside
  // `clip`: what blending it over transparency gives, where the target holds
  // transparency already under the picture's transparent pixels (which are
  // left as they are). Not const: the scaled values are kept between frames
  // so that a frame allocates nothing.
  void scaleInto(Bitmap& target, int x, int y, const PixelRect& clip, uint32_t factor);

 private:
  struct Run {
    int x, length;
    int value;     // where its value (or its pixels) start in values_
    bool literal;  // has pixels of its own, not one value
  };
  struct Row {
    int first, end;  // its runs in runs_; a row like the one above shares them
  };
  void addRow(const uint32_t* pixels, int width);
  template <bool kClipped>
  void writeRuns(const Row& row, uint32_t* out, int x, int left, int right) const;

  std::vector<Row> rows_;
  std::vector<Run> runs_;
  // Every run's one value or its pixels, in one array: a frame scales all of
  // it at once, four pixels at a time, rather than run by run, most runs
  // being one or two pixels long.
  std::vector<uint32_t> values_;
  std::vector<uint32_t> scaled_;  // values_ at the opacity being written
  PixelRect bounds_;
};

}  // namespace gui::render
