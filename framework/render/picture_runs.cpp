#include "framework/render/picture_runs.h"

#include <algorithm>
#include <cstring>

#include "framework/render/pixel_ops.h"

namespace gui::render {
namespace {

// Shorter stretches of one value are kept as pixels: scaling a few pixels
// costs about what filling them with one scaled value does.
constexpr int kShortestRun = 3;

}  // namespace

PictureRuns::PictureRuns(const Bitmap& picture) {
  rows_.reserve(size_t(picture.height()));
  for (int y = 0; y < picture.height(); ++y) {
    const uint32_t* pixels = picture.row(y);
    if (y > 0 && std::memcmp(pixels, picture.row(y - 1), size_t(picture.width()) * 4) == 0)
      rows_.push_back(rows_.back());
    else
      addRow(pixels, picture.width());
    if (rows_.back().first != rows_.back().end) {
      const Run& first = runs_[size_t(rows_.back().first)];
      const Run& last = runs_[size_t(rows_.back().end - 1)];
      bounds_ = unite(bounds_, {first.x, y, last.x + last.length - first.x, 1});
    }
  }
}

void PictureRuns::addRow(const uint32_t* pixels, int width) {
  const int first = int(runs_.size());
  for (int x = 0; x < width;) {
    int end = x + 1;
    while (end < width && pixels[end] == pixels[x]) ++end;
    if (pixels[x] == 0) {
      // Transparent: nothing to write.
    } else if (end - x >= kShortestRun) {
      runs_.push_back({x, end - x, int(values_.size()), false});
      values_.push_back(pixels[x]);
    } else {
      const bool joins = int(runs_.size()) > first && runs_.back().literal &&
                         runs_.back().x + runs_.back().length == x;
      if (joins)
        runs_.back().length += end - x;
      else
        runs_.push_back({x, end - x, int(values_.size()), true});
      values_.insert(values_.end(), pixels + x, pixels + end);
    }
    x = end;
  }
  rows_.push_back({first, int(runs_.size())});
}

void PictureRuns::scaleInto(Bitmap& target, int x, int y, const PixelRect& clip, uint32_t factor) {
  const PixelRect r = intersect({bounds_.x + x, bounds_.y + y, bounds_.width, bounds_.height},
                                intersect(clip, target.bounds()));
  if (r.empty())
    return;
  scaled_.resize(values_.size());
  scaleRow(scaled_.data(), values_.data(), int(values_.size()), factor);
  const int left = r.x, right = r.right();
  // Most often the clip cuts no row short, and the runs go unchecked.
  const bool clipped = left > x + bounds_.x || right < x + bounds_.right();
  for (int ty = r.y; ty < r.bottom(); ++ty) {
    const Row& row = rows_[size_t(ty - y)];
    uint32_t* out = target.row(ty);
    if (row.first == row.end)
      continue;
    // A row like the one above comes out as that one did, which is still in
    // the cache: its pixels are copied, from its first run to its last.
    if (ty > r.y && row.first == rows_[size_t(ty - y - 1)].first &&
        row.end == rows_[size_t(ty - y - 1)].end) {
      const Run& first = runs_[size_t(row.first)];
      const Run& last = runs_[size_t(row.end - 1)];
      const int from = std::max(x + first.x, left), to = std::min(x + last.x + last.length, right);
      if (from < to)
        std::memcpy(out + from, target.row(ty - 1) + from, size_t(to - from) * 4);
      continue;
    }
    if (clipped)
      writeRuns<true>(row, out, x, left, right);
    else
      writeRuns<false>(row, out, x, left, right);
  }
}

template <bool kClipped>
void PictureRuns::writeRuns(const Row& row, uint32_t* out, int x, int left, int right) const {
  for (int i = row.first; i < row.end; ++i) {
    const Run& run = runs_[size_t(i)];
    int from = x + run.x, to = from + run.length;
    if constexpr (kClipped) {
      from = std::max(from, left);
      to = std::min(to, right);
      if (from >= to)
        continue;
    }
    const uint32_t* value = scaled_.data() + run.value;
    if (!run.literal) {
      fillRow(out + from, to - from, *value);
      continue;
    }
    // Mostly one or two pixels: shorter than any loop's set-up.
    value += from - x - run.x;
    out[from] = value[0];
    if (to - from == 2)
      out[from + 1] = value[1];
    else if (to - from > 2)
      std::memcpy(out + from + 1, value + 1, size_t(to - from - 1) * 4);
  }
}

}  // namespace gui::render
