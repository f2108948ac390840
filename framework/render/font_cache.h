// Keeps the faces a window draws with, one per family, pixel size and style,
// so glyphs are rasterised once and not on every repaint.
#pragma once

#include <map>
#include <memory>
#include <tuple>

#include "framework/platform/services.h"

namespace gui::render {

class FontCache {
 public:
  platform::FontFace& get(const platform::FontRequest& request);

 private:
  using Key = std::tuple<std::string, float, int, bool>;
  std::map<Key, std::unique_ptr<platform::FontFace>> faces_;
};

}  // namespace gui::render
