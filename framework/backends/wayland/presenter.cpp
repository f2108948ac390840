#include "framework/backends/wayland/presenter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "framework/render/software_presenter.h"
#include "single-pixel-buffer-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace gui::backends::wayland {
namespace {

// One on screen, one drawn: frames go out one at a time, after the
// compositor has shown the previous one, by when it has mostly let go of
// the one before. Should it not have, the repaint waits for the release.
constexpr size_t kMostBuffers = 2;

PixelRect moved(const PixelRect& r, int dx, int dy) {
  return {r.x + dx, r.y + dy, r.width, r.height};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
  return inner.empty() || intersect(outer, inner) == inner;
}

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
  DisplayList prefix;
  prefix.reset(list.windowWidth, list.windowHeight, list.area);
  prefix.ops.assign(list.ops.begin(), list.ops.begin() + ptrdiff_t(count));
  Bitmap pixel(1, 1);
  render::rasterise(prefix, pixel, list.area.x, list.area.y);
  return pixel.pixel(0, 0);
}

PixelRect areaOf(const DisplayList& list, const DrawOp& op) {
  return std::visit(
      [&list](const auto& o) -> PixelRect {
        if constexpr (std::is_same_v<std::decay_t<decltype(o)>, ClearOp>)
          return list.area;
        else
          return o.area;
      },
      op);
}

// Areas are kept few: one inside another is dropped.
void addArea(std::vector<PixelRect>& areas, const PixelRect& area) {
  if (area.empty() || std::any_of(areas.begin(), areas.end(),
                                  [&](const PixelRect& a) { return contains(a, area); }))
    return;
  std::erase_if(areas, [&](const PixelRect& a) { return contains(area, a); });
  areas.push_back(area);
}

}  // namespace

const wl_callback_listener Presenter::kFrameListener{onFrameDone};

Presenter::Presenter(const Globals& globals, wl_surface* surface)
    : globals_(globals),
      surface_(surface),
      viewport_(wp_viewporter_get_viewport(globals.viewporter, surface)),
      partsSurface_(wl_compositor_create_surface(globals.compositor)),
      subsurface_(wl_subcompositor_get_subsurface(globals.subcompositor, partsSurface_, surface)),
      partsViewport_(wp_viewporter_get_viewport(globals.viewporter, partsSurface_)) {
  // Synchronized (the default): its commits wait for the window's.
  wl_subsurface_set_sync(subsurface_);
  // The pointer goes through to the window, in the window's coordinates.
  wl_region* nothing = wl_compositor_create_region(globals.compositor);
  wl_surface_set_input_region(partsSurface_, nothing);
  wl_region_destroy(nothing);
}

Presenter::~Presenter() {
  if (frame_)
    wl_callback_destroy(frame_);
  buffers_.clear();
  releaseDim();
  wp_viewport_destroy(partsViewport_);
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(partsSurface_);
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

bool Presenter::present(const DisplayList& list) {
  const size_t first = uniformPrefix(list);
  const uint32_t under = uniformValue(list, first);
  PixelRect parts;
  for (size_t i = first; i < list.ops.size(); ++i) parts = unite(parts, areaOf(list, list.ops[i]));
  if (list.coversWindow()) {
    drawnWidth_ = list.windowWidth;
    drawnHeight_ = list.windowHeight;
    setDim(under);
    placeParts(intersect(parts, list.area));
    drawParts(list, first, box_);
  } else {
    if (!dim_ || under != *dim_ || !contains(box_, parts))
      return false;
    drawParts(list, first, intersect(list.area, box_));
  }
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

// The box, widened to whole logical units so that the subsurface sits on
// the pixels it was drawn for.
void Presenter::placeParts(const PixelRect& bounds) {
  PixelRect box;
  if (!bounds.empty()) {
    const auto down = [this](int v) { return int(std::floor(v / scale_)); };
    const auto up = [this](int v) { return int(std::ceil(v / scale_)); };
    const auto physical = [this](int v) { return int(std::lround(v * scale_)); };
    const int x0 = down(bounds.x), y0 = down(bounds.y);
    const int x1 = up(bounds.right()), y1 = up(bounds.bottom());
    box = {physical(x0), physical(y0), physical(x1) - physical(x0), physical(y1) - physical(y0)};
  }
  if (box == box_ && !sizeChanged_)
    return;
  box_ = box;
  boxChanged_ = true;
  front_ = back_ = nullptr;
  buffers_.clear();
  damage_ = missed_ = {};
}

// The buffer the next frame is drawn in, brought up to date with the
// latest frame but for `redrawn` (box coordinates), which is about to be
// drawn whole; null when every buffer is still with the compositor.
Presenter::Buffer* Presenter::backBuffer(const PixelRect& redrawn) {
  if (back_)
    return back_;
  Buffer* chosen = nullptr;
  if (front_ && !front_->pixels->busy()) {
    chosen = front_;
  } else {
    for (Buffer& buffer : buffers_) {
      if (!buffer.pixels->busy())
        chosen = &buffer;
    }
  }
  if (!chosen && buffers_.size() < kMostBuffers) {
    buffers_.reserve(kMostBuffers);  // the pointers above stay good
    // A new buffer is all transparency: what the latest frame drew is stale.
    buffers_.push_back({std::make_unique<ShmBuffer>(globals_.shm, box_.width, box_.height),
                        front_ ? front_->painted : std::vector<PixelRect>{},
                        {}});
    chosen = &buffers_.back();
  }
  if (!chosen)
    return nullptr;
  if (chosen != front_ && front_) {
    for (const PixelRect& s : chosen->stale) {
      if (contains(redrawn, s))
        continue;
      for (int y = s.y; y < s.bottom(); ++y)
        std::memcpy(chosen->pixels->row(y) + s.x, front_->pixels->row(y) + s.x,
                    size_t(s.width) * 4);
      addArea(chosen->painted, s);
    }
  }
  chosen->stale.clear();
  back_ = chosen;
  return back_;
}

void Presenter::drawParts(const DisplayList& list, size_t firstPart, const PixelRect& area) {
  if (area.empty() || box_.empty())
    return;
  const PixelRect local = moved(area, -box_.x, -box_.y);
  Buffer* buffer = backBuffer(local);
  if (!buffer) {
    missed_ = unite(missed_, area);
    return;
  }
  // Each op's area, those that overlap drawn together.
  std::vector<PixelRect> regions;
  for (size_t i = firstPart; i < list.ops.size(); ++i) {
    PixelRect region = intersect(areaOf(list, list.ops[i]), area);
    for (auto it = regions.begin(); it != regions.end();) {
      if (!intersect(*it, region).empty()) {
        region = unite(region, *it);
        it = regions.erase(it);
        it = regions.begin();  // the grown region may meet an earlier one
      } else {
        ++it;
      }
    }
    if (!region.empty())
      regions.push_back(region);
  }
  // What the area held goes; transparency is the zero the pages start as.
  // A region drawn below is written whole, so what lies inside one is left.
  const auto drawnOver = [&](const PixelRect& r) {
    return std::any_of(regions.begin(), regions.end(), [&](const PixelRect& region) {
      return contains(moved(region, -box_.x, -box_.y), r);
    });
  };
  for (const PixelRect& painted : buffer->painted) {
    const PixelRect old = intersect(painted, local);
    if (drawnOver(old))
      continue;
    for (int y = old.y; y < old.bottom(); ++y)
      std::fill_n(buffer->pixels->row(y) + old.x, old.width, 0u);
  }
  std::erase_if(buffer->painted, [&](const PixelRect& p) { return contains(local, p); });
  partsList_.coverage = list.coverage;
  for (const PixelRect& region : regions) drawRegion(list, firstPart, region, *buffer);
  damage_ = unite(damage_, local);
}

// Straight into the buffer: the region is cleared and drawn, nothing else
// of the buffer is touched.
void Presenter::drawRegion(const DisplayList& list, size_t firstPart, const PixelRect& region,
                           Buffer& into) {
  partsList_.reset(list.windowWidth, list.windowHeight, region);
  partsList_.ops.reserve(1 + list.ops.size() - firstPart);
  partsList_.ops.emplace_back(std::in_place_type<ClearOp>, 0u);
  for (size_t i = firstPart; i < list.ops.size(); ++i) partsList_.ops.emplace_back(list.ops[i]);
  Bitmap pixels = Bitmap::view(into.pixels->row(0), box_.width, box_.height);
  render::rasterise(partsList_, pixels, box_.x, box_.y);
  addArea(into.painted, moved(region, -box_.x, -box_.y));
}

PixelRect Presenter::missed() {
  if (missed_.empty() || !backBuffer({}))
    return {};
  return std::exchange(missed_, PixelRect{});
}

void Presenter::commitParts() {
  if (box_.empty()) {
    wl_surface_attach(partsSurface_, nullptr, 0, 0);
  } else if (back_) {
    wl_surface_attach(partsSurface_, back_->pixels->attachable(), 0, 0);
    wl_surface_damage_buffer(partsSurface_, damage_.x, damage_.y, damage_.width, damage_.height);
    for (Buffer& buffer : buffers_) {
      if (&buffer != back_)
        addArea(buffer.stale, damage_);
    }
    front_ = std::exchange(back_, nullptr);
  }
  if (boxChanged_ && !box_.empty()) {
    // Takes effect with the window's next commit, as the cached state does.
    wl_subsurface_set_position(subsurface_, int(std::lround(box_.x / scale_)),
                               int(std::lround(box_.y / scale_)));
    wp_viewport_set_destination(partsViewport_, int(std::lround(box_.width / scale_)),
                                int(std::lround(box_.height / scale_)));
  }
  wl_surface_commit(partsSurface_);
  damage_ = {};
  boxChanged_ = false;
}

void Presenter::flush() {
  if (frame_ || !dim_ || !configured_)
    return;
  const bool partsChanged = boxChanged_ || (back_ && !damage_.empty());
  if (!partsChanged && !dimChanged_ && !sizeChanged_)
    return;
  // A new size is shown with a repaint for it, never with the old picture.
  const auto physical = [this](int v) { return std::max(int(std::lround(v * scale_)), 1); };
  if (sizeChanged_ &&
      (drawnWidth_ != physical(logicalWidth_) || drawnHeight_ != physical(logicalHeight_)))
    return;
  if (partsChanged)
    commitParts();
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
