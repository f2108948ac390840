// One output as the compositor describes it: its place and size on the
// desktop in logical units (from xdg-output, else its mode and scale) and
// its integer scale, each clamped to what the program can show.
#pragma once

#include "framework/backends/wayland/client_library.h"

#include <cstdint>

struct zxdg_output_v1;
struct zxdg_output_manager_v1;

namespace gui::backends::wayland {

class OutputWatcher {
 public:
  virtual void onOutputChanged() = 0;

 protected:
  ~OutputWatcher() = default;
};

struct LogicalRect {
  int x = 0, y = 0, width = 1, height = 1;
};

class Output {
 public:
  Output(wl_output* output, uint32_t name, OutputWatcher& watcher);
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void describeWith(zxdg_output_manager_v1* manager);

  uint32_t name() const { return name_; }
  wl_output* handle() const { return output_; }
  LogicalRect logical() const;
  int scale() const { return scale_; }
  bool described() const { return done_; }

 private:
  static const wl_output_listener kListener;
  static void onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t);
  static void onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t refresh);
  static void onDone(void* data, wl_output*);
  static void onScale(void* data, wl_output*, int32_t factor);
  static void onName(void*, wl_output*, const char*) {}
  static void onDescription(void*, wl_output*, const char*) {}

  friend struct XdgOutputEvents;

  wl_output* output_;
  zxdg_output_v1* xdgOutput_ = nullptr;
  uint32_t name_;
  OutputWatcher& watcher_;
  int modeWidth_ = 0, modeHeight_ = 0;
  int scale_ = 1;
  bool hasLogical_ = false;
  LogicalRect logical_;
  bool done_ = false;
};

}  // namespace gui::backends::wayland
