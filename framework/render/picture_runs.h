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
  // left as they are).
  void scaleInto(Bitmap& target, int x, int y, const PixelRect& clip, uint32_t factor) const;

 private:
  struct Run {
    int x, length;
    uint32_t pixel;    // the run's one value, unless it has pixels of its own
    int literal = -1;  // where its pixels start in literals_, or -1
  };
  struct Row {
    int first, end;  // its runs in runs_; a row like the one above shares them
  };
  void addRow(const uint32_t* pixels, int width);

  std::vector<Row> rows_;
  std::vector<Run> runs_;
  std::vector<uint32_t> literals_;
  PixelRect bounds_;
};

}  // namespace gui::render
