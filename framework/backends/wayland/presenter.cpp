#include "framework/backends/wayland/presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/backends/wayland/areas.h"
#include "framework/render/pixel_ops.h"
#include "single-pixel-buffer-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace gui::backends::wayland {
namespace {

// Parts farther apart than this go into subsurfaces of their own; more
// than a few, and the closest are joined.
constexpr size_t kMostGroups = 4;

// The ops at the start of `list` that fill its whole area uniformly.
size_t uniformPrefix(const DisplayList& list) {
  size_t n = 0;
  for (; n < list.ops.size(); ++n) {
    const DrawOp& op = list.ops[n];
    const auto* fill = std::get_if<FillOp>(&op);
    if (!std::holds_alternative<ClearOp>(op) && !(fill && fill->area == list.area))
      break;
  }
  return n;
}

// What those ops leave in every pixel, computed as a canvas computes it.
uint32_t uniformValue(const DisplayList& list, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    if (const auto* clear = std::get_if<ClearOp>(&list.ops[i]))
      value = clear->premultiplied;
    else
      value = render::over(value, std::get<FillOp>(list.ops[i]).premultiplied);
  }
  return value;
}

int64_t size(const PixelRect& r) {
  return int64_t(r.width) * r.height;
}

// One box over both, where they overlap (what overlaps is drawn in order,
// in one buffer) or it would be mostly theirs anyway.
bool worthJoining(const PixelRect& a, const PixelRect& b) {
  return !intersect(a, b).empty() || size(unite(a, b)) <= 2 * (size(a) + size(b));
}

// Joins the first pair worth joining, or with too many boxes the pair
// whose box over both is smallest; false when none is joined.
bool joinOnePair(std::vector<PixelRect>& boxes) {
  const auto join = [&boxes](size_t i, size_t j) {
    boxes[i] = unite(boxes[i], boxes[j]);
    boxes.erase(boxes.begin() + ptrdiff_t(j));
    return true;
  };
  size_t closest = 0, closestWith = 0;
  int64_t smallest = INT64_MAX;
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      if (worthJoining(boxes[i], boxes[j]))
        return join(i, j);
      if (const int64_t joined = size(unite(boxes[i], boxes[j])); joined < smallest) {
        smallest = joined;
        closest = i, closestWith = j;
      }
    }
  }
  return boxes.size() > kMostGroups && join(closest, closestWith);
}

}  // namespace

const wl_callback_listener Presenter::kFrameListener{onFrameDone};

Presenter::Presenter(const Globals& globals, wl_surface* surface)
    : globals_(globals),
      surface_(surface),
      viewport_(wp_viewporter_get_viewport(globals.viewporter, surface)) {}

Presenter::~Presenter() {
  if (frame_)
    wl_callback_destroy(frame_);
  parts_.clear();
  releaseDim();
  wp_viewport_destroy(viewport_);
}

void Presenter::setGeometry(int logicalWidth, int logicalHeight, double scale) {
  configured_ = true;
  if (logicalWidth == logicalWidth_ && logicalHeight == logicalHeight_ && scale == scale_)
    return;
  logicalWidth_ = logicalWidth;
  logicalHeight_ = logicalHeight;
  scale_ = scale;
  sizeChanged_ = true;
}

bool Presenter::present(const DisplayList& list, double scale) {
  const size_t first = uniformPrefix(list);
  const uint32_t under = uniformValue(list, first);
  if (list.coversWindow()) {
    drawnWidth_ = list.windowWidth;
    drawnHeight_ = list.windowHeight;
    drawnScale_ = scale;
    setDim(under);
    placeParts(list, first);
  } else if (!dim_ || under != *dim_ || scale != drawnScale_ || !inParts(list, first)) {
    return false;
  }
  drawParts(list, first, list.area);
  flush();
  return true;
}

void Presenter::setDim(uint32_t premultiplied) {
  if (dim_ == premultiplied)
    return;
  dim_ = premultiplied;
  dimChanged_ = true;
  releaseDim();
  dimBuffer_ = makeDimBuffer(premultiplied);
}

// The shm buffer owns its wl_buffer; a single-pixel one is ours.
void Presenter::releaseDim() {
  if (dimPixels_)
    dimPixels_.reset();
  else if (dimBuffer_)
    wl_buffer_destroy(dimBuffer_);
  dimBuffer_ = nullptr;
}

wl_buffer* Presenter::makeDimBuffer(uint32_t premultiplied) {
  if (globals_.singlePixel) {
    const auto channel = [](uint8_t value) { return uint32_t(value) * 0x01010101u; };
    return wp_single_pixel_buffer_manager_v1_create_u32_rgba_buffer(
        globals_.singlePixel, channel(redOf(premultiplied)), channel(greenOf(premultiplied)),
        channel(blueOf(premultiplied)), channel(alphaOf(premultiplied)));
  }
  dimPixels_ = std::make_unique<ShmBuffer>(globals_.shm, 2, 2);
  for (int y = 0; y < 2; ++y) std::fill_n(dimPixels_->row(y), 2, premultiplied);
  wp_viewport_set_source(viewport_, 0, 0, wl_fixed_from_int(1), wl_fixed_from_int(1));
  // Never released back to be drawn again: a new colour makes a new buffer.
  return dimPixels_->attachable();
}

// The area widened to whole logical units, so that a subsurface sits on
// the pixels it was drawn for.
PixelRect Presenter::snapped(const PixelRect& area) const {
  const auto down = [this](int v) { return int(std::floor(v / drawnScale_)); };
  const auto up = [this](int v) { return int(std::ceil(v / drawnScale_)); };
  const auto physical = [this](int v) { return int(std::lround(v * drawnScale_)); };
  const int x0 = down(area.x), y0 = down(area.y);
  const int x1 = up(area.right()), y1 = up(area.bottom());
  return {physical(x0), physical(y0), physical(x1) - physical(x0), physical(y1) - physical(y0)};
}

// The parts grouped into boxes that do not overlap, one subsurface each.
void Presenter::placeParts(const DisplayList& list, size_t firstPart) {
  std::vector<PixelRect> boxes;
  for (size_t i = firstPart; i < list.ops.size(); ++i) {
    const PixelRect area = intersect(areaOf(list, list.ops[i]), list.area);
    if (!area.empty())
      boxes.push_back(snapped(area));
  }
  while (joinOnePair(boxes)) {
  }
  while (parts_.size() < boxes.size())
    parts_.push_back(std::make_unique<PartSurface>(globals_, surface_));
  for (size_t i = 0; i < parts_.size(); ++i)
    parts_[i]->place(i < boxes.size() ? boxes[i] : PixelRect{}, sizeChanged_);
}

// Whether every part of a partial repaint lies inside one of the boxes.
bool Presenter::inParts(const DisplayList& list, size_t firstPart) const {
  for (size_t i = firstPart; i < list.ops.size(); ++i) {
    const PixelRect area = intersect(areaOf(list, list.ops[i]), list.area);
    if (!area.empty() && std::none_of(parts_.begin(), parts_.end(), [&](const auto& part) {
          return contains(part->box(), area);
        }))
      return false;
  }
  return true;
}

void Presenter::drawParts(const DisplayList& list, size_t firstPart, const PixelRect& area) {
  for (const auto& part : parts_) part->draw(list, firstPart, intersect(area, part->box()));
}

PixelRect Presenter::missed() {
  PixelRect missed;
  for (const auto& part : parts_) missed = unite(missed, part->missed());
  return missed;
}

void Presenter::flush() {
  if (frame_ || !dim_ || !configured_)
    return;
  const bool partsChanged =
      std::any_of(parts_.begin(), parts_.end(), [](const auto& part) { return part->changed(); });
  if (!partsChanged && !dimChanged_ && !sizeChanged_)
    return;
  // A new size is shown with a repaint for it, never with the old picture.
  const auto physical = [this](int v) { return std::max(int(std::lround(v * scale_)), 1); };
  if (sizeChanged_ &&
      (drawnWidth_ != physical(logicalWidth_) || drawnHeight_ != physical(logicalHeight_)))
    return;
  for (const auto& part : parts_) {
    if (part->changed())
      part->commit(drawnScale_);
  }
  if (dimChanged_ || sizeChanged_) {
    wl_surface_attach(surface_, dimBuffer_, 0, 0);
    // The buffer's own size: larger values overflow when a compositor
    // scales them to the surface.
    const int side = dimPixels_ ? 2 : 1;
    wl_surface_damage_buffer(surface_, 0, 0, side, side);
    wp_viewport_set_destination(viewport_, logicalWidth_, logicalHeight_);
    dimChanged_ = sizeChanged_ = false;
  }
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &kFrameListener, this);
  wl_surface_commit(surface_);
}

void Presenter::onFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto& presenter = *static_cast<Presenter*>(data);
  wl_callback_destroy(callback);
  presenter.frame_ = nullptr;
  presenter.flush();
}

}  // namespace gui::backends::wayland
