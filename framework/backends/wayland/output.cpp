/*
 * Gathers what the compositor says of one output and tells the watcher when a description is
 * complete. Mode and scale come from wl_output, place and logical size from xdg-output once
 * describeWith() has asked for it. Values are clamped as they arrive and stored at once, while a
 * done event marks the output described and calls the watcher. logical() prefers xdg-output's size
 * and otherwise derives one from the mode.
 */
#include "framework/backends/wayland/output.h"

#include <algorithm>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace gui::backends::wayland {
namespace {

// As on X11: a size or place the compositor gets wrong still gives a window
// that can be made and drawn.
constexpr int kLargestSide = 16384;
constexpr int kLargestScale = 8;

int clampSide(int value) {
  return std::clamp(value, 1, kLargestSide);
}

// Negative places are kept, as an output may lie left of or above the origin.
int clampPlace(int value) {
  return std::clamp(value, -kLargestSide, kLargestSide);
}

}  // namespace

// xdg-output's events, on the Output they describe.
struct XdgOutputEvents {
  static void onPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto& output = *static_cast<Output*>(data);
    output.logical_.x = clampPlace(x);
    output.logical_.y = clampPlace(y);
  }
  static void onSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto& output = *static_cast<Output*>(data);
    // The size, not the position, switches logical() over to these values, so a position alone
    // changes nothing there.
    output.hasLogical_ = true;
    output.logical_.width = clampSide(width);
    output.logical_.height = clampSide(height);
  }
  // Version 3 and later send wl_output.done instead.
  static void onDone(void* data, zxdg_output_v1* xdg) {
    if (zxdg_output_v1_get_version(xdg) < 3)
      Output::onDone(data, nullptr);
  }
  static void onName(void*, zxdg_output_v1*, const char*) {}
  static void onDescription(void*, zxdg_output_v1*, const char*) {}
  static constexpr zxdg_output_v1_listener kListener{onPosition, onSize, onDone, onName,
                                                     onDescription};
};

const wl_output_listener Output::kListener{onGeometry, onMode, onDone,
                                           onScale,    onName, onDescription};

Output::Output(wl_output* output, uint32_t name, OutputWatcher& watcher)
    : output_(output), name_(name), watcher_(watcher) {
  wl_output_add_listener(output_, &kListener, this);
}

Output::~Output() {
  // The xdg-output extends the wl_output, so it goes first.
  if (xdgOutput_)
    zxdg_output_v1_destroy(xdgOutput_);
  // The release request exists only from that version on; before it, the proxy can only be
  // destroyed on our side.
  if (wl_output_get_version(output_) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output_);
  else
    wl_output_destroy(output_);
}

void Output::describeWith(zxdg_output_manager_v1* manager) {
  // The manager must not be null, so this is for compositors that offer xdg-output.
  xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(manager, output_);
  zxdg_output_v1_add_listener(xdgOutput_, &XdgOutputEvents::kListener, this);
}

// Without xdg-output, a 3840x2160 mode at scale 2 gives 1920x1080. Before any mode has come, the
// zero sides clamp to 1x1.
LogicalRect Output::logical() const {
  if (hasLogical_)
    return logical_;
  // Without xdg-output: the mode shown at the output's scale, at the origin
  // for want of its place.
  return {0, 0, clampSide(modeWidth_ / scale_), clampSide(modeHeight_ / scale_)};
}

void Output::onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                        const char*, int32_t) {}

void Output::onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                    int32_t) {
  auto& output = *static_cast<Output*>(data);
  // The compositor may list modes that are not in use; only the current one counts.
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    output.modeWidth_ = clampSide(width);
    output.modeHeight_ = clampSide(height);
  }
}

void Output::onScale(void* data, wl_output*, int32_t factor) {
  // The lower bound of 1 keeps logical() from dividing by zero.
  static_cast<Output*>(data)->scale_ = std::clamp(factor, 1, kLargestScale);
}

void Output::onDone(void* data, wl_output*) {
  auto& output = *static_cast<Output*>(data);
  // Set before the watcher is called, so that described() already holds when it looks.
  output.done_ = true;
  output.watcher_.onOutputChanged();
}

}  // namespace gui::backends::wayland
