#include "framework/backends/wayland/part_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/backends/wayland/areas.h"
#include "framework/render/software_presenter.h"
#include "viewporter-client-protocol.h"

namespace gui::backends::wayland {
namespace {

// One on screen, one drawn: frames go out one at a time, after the
// compositor has shown the previous one, by when it has mostly let go of
// the one before. Should it not have, the repaint waits for the release.
constexpr size_t kMostBuffers = 2;

// The one op drawn in `region` when that is a picture; else null.
const BitmapOp* lonePicture(const DisplayList& list, size_t firstPart, const PixelRect& region) {
  const BitmapOp* found = nullptr;
  for (size_t i = firstPart; i < list.ops.size(); ++i) {
    if (intersect(areaOf(list, list.ops[i]), region).empty())
      continue;
    if (found)
      return nullptr;
    found = std::get_if<BitmapOp>(&list.ops[i]);
    if (!found)
      return nullptr;
  }
  return found;
}

}  // namespace

PartSurface::PartSurface(const Globals& globals, wl_surface* window)
    : globals_(globals),
      surface_(wl_compositor_create_surface(globals.compositor)),
      subsurface_(wl_subcompositor_get_subsurface(globals.subcompositor, surface_, window)),
      viewport_(wp_viewporter_get_viewport(globals.viewporter, surface_)) {
  // Synchronized (the default): its commits wait for the window's.
  wl_subsurface_set_sync(subsurface_);
  // The pointer goes through to the window, in the window's coordinates.
  wl_region* nothing = wl_compositor_create_region(globals.compositor);
  wl_surface_set_input_region(surface_, nothing);
  wl_region_destroy(nothing);
}

PartSurface::~PartSurface() {
  buffers_.clear();
  wp_viewport_destroy(viewport_);
  wl_subsurface_destroy(subsurface_);
  wl_surface_destroy(surface_);
}

void PartSurface::place(const PixelRect& box, bool force) {
  if (box == box_ && !force)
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
PartSurface::Buffer* PartSurface::backBuffer(const PixelRect& redrawn) {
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
      // What is about to be drawn is not copied, but may differ from what
      // the compositor shows now.
      if (contains(redrawn, s)) {
        skipped_.push_back(s);
        continue;
      }
      for (int y = s.y; y < s.bottom(); ++y)
        std::memcpy(chosen->pixels->row(y) + s.x, front_->pixels->row(y) + s.x,
                    size_t(s.width) * 4);
      addArea(chosen->painted, s);
      std::erase_if(chosen->pictures,
                    [&](const Picture& p) { return !intersect(p.region, s).empty(); });
    }
  }
  chosen->stale.clear();
  back_ = chosen;
  return back_;
}

void PartSurface::draw(const DisplayList& list, size_t firstPart, const PixelRect& area) {
  if (area.empty() || box_.empty())
    return;
  const PixelRect local = moved(area, -box_.x, -box_.y);
  Buffer* buffer = backBuffer(local);
  if (!buffer) {
    missed_ = unite(missed_, area);
    return;
  }
  // Each op's area, those that overlap drawn together.
  regions_.clear();
  for (size_t i = firstPart; i < list.ops.size(); ++i) {
    PixelRect region = intersect(areaOf(list, list.ops[i]), area);
    for (auto it = regions_.begin(); it != regions_.end();) {
      if (!intersect(*it, region).empty()) {
        region = unite(region, *it);
        regions_.erase(it);
        it = regions_.begin();  // the grown region may meet an earlier one
      } else {
        ++it;
      }
    }
    if (!region.empty())
      regions_.push_back(region);
  }
  // What the area held goes; transparency is the zero the pages start as.
  // A region drawn below is written whole, so what lies inside one is left.
  const auto drawnOver = [&](const PixelRect& r) {
    return std::any_of(regions_.begin(), regions_.end(), [&](const PixelRect& region) {
      return contains(moved(region, -box_.x, -box_.y), r);
    });
  };
  for (const PixelRect& painted : buffer->painted) {
    const PixelRect old = intersect(painted, local);
    if (drawnOver(old))
      continue;
    for (int y = old.y; y < old.bottom(); ++y)
      std::fill_n(buffer->pixels->row(y) + old.x, old.width, 0u);
    damage_ = unite(damage_, old);
  }
  std::erase_if(buffer->painted, [&](const PixelRect& p) { return contains(local, p); });
  for (const PixelRect& region : regions_) {
    const BitmapOp* op = lonePicture(list, firstPart, region);
    const PixelRect inBox = moved(region, -box_.x, -box_.y);
    if (!op || !holds(*buffer, inBox, *op)) {
      damage_ = unite(damage_, drawRegion(list, firstPart, region, op, *buffer));
      continue;
    }
    const PixelRect changed = drawPictureAgain(*op, inBox, *buffer);
    damage_ = unite(damage_, changed);
    // Where the buffer shown now holds the same picture too, the two
    // differ only where the picture is not transparent.
    if (front_ && holds(*front_, inBox, *op)) {
      for (PixelRect& s : skipped_) {
        if (contains(inBox, s))
          s = intersect(s, changed);
      }
    }
  }
  for (const PixelRect& s : skipped_) damage_ = unite(damage_, s);
  skipped_.clear();
}

bool PartSurface::holds(const Buffer& buffer, const PixelRect& region, const BitmapOp& op) const {
  return std::any_of(buffer.pictures.begin(), buffer.pictures.end(), [&](const Picture& p) {
    return p.region == region && p.source == op.source && p.x == op.x - box_.x &&
           p.y == op.y - box_.y;
  });
}

// Straight into the buffer: the region is cleared and drawn, nothing else
// of the buffer is touched.
PixelRect PartSurface::drawRegion(const DisplayList& list, size_t firstPart,
                                  const PixelRect& region, const BitmapOp* picture, Buffer& into) {
  regionList_.reset(list.windowWidth, list.windowHeight, region);
  regionList_.coverage = list.coverage;
  regionList_.ops.emplace_back(std::in_place_type<ClearOp>, 0u);
  for (size_t i = firstPart; i < list.ops.size(); ++i) {
    if (!intersect(areaOf(list, list.ops[i]), region).empty())
      regionList_.ops.emplace_back(list.ops[i]);
  }
  Bitmap pixels = Bitmap::view(into.pixels->row(0), box_.width, box_.height);
  render::rasterise(regionList_, pixels, box_.x, box_.y);
  const PixelRect inBox = moved(region, -box_.x, -box_.y);
  addArea(into.painted, inBox);
  std::erase_if(into.pictures,
                [&](const Picture& p) { return !intersect(p.region, inBox).empty(); });
  if (picture)
    into.pictures.push_back({inBox, picture->source, picture->x - box_.x, picture->y - box_.y});
  return inBox;
}

// The region holds the same picture at another opacity, over transparency:
// its transparent pixels are right already, and only the others change.
PixelRect PartSurface::drawPictureAgain(const BitmapOp& op, const PixelRect& region, Buffer& into) {
  render::PictureRuns& runs = runsOf(op.source);
  const int x = op.x - box_.x, y = op.y - box_.y;
  Bitmap pixels = Bitmap::view(into.pixels->row(0), box_.width, box_.height);
  runs.scaleInto(pixels, x, y, region, op.opacity);
  addArea(into.painted, region);
  return intersect(moved(runs.bounds(), x, y), region);
}

render::PictureRuns& PartSurface::runsOf(const FrozenBitmap& source) {
  if (source != runsSource_) {
    runs_ = std::make_unique<render::PictureRuns>(*source);
    runsSource_ = source;
  }
  return *runs_;
}

PixelRect PartSurface::missed() {
  if (missed_.empty() || !backBuffer({}))
    return {};
  return std::exchange(missed_, PixelRect{});
}

void PartSurface::commit(double scale) {
  if (box_.empty()) {
    wl_surface_attach(surface_, nullptr, 0, 0);
  } else if (back_) {
    wl_surface_attach(surface_, back_->pixels->attachable(), 0, 0);
    wl_surface_damage_buffer(surface_, damage_.x, damage_.y, damage_.width, damage_.height);
    for (Buffer& buffer : buffers_) {
      if (&buffer != back_)
        addArea(buffer.stale, damage_);
    }
    front_ = std::exchange(back_, nullptr);
  }
  if (boxChanged_ && !box_.empty()) {
    // Takes effect with the window's next commit, as the cached state does.
    wl_subsurface_set_position(subsurface_, int(std::lround(box_.x / scale)),
                               int(std::lround(box_.y / scale)));
    wp_viewport_set_destination(viewport_, int(std::lround(box_.width / scale)),
                                int(std::lround(box_.height / scale)));
  }
  wl_surface_commit(surface_);
  damage_ = {};
  boxChanged_ = false;
}

}  // namespace gui::backends::wayland
