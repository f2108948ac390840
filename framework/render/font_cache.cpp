#include "framework/render/font_cache.h"

namespace gui::render {

platform::FontFace& FontCache::get(const platform::FontRequest& request) {
  Key key{request.family, request.pixelSize, request.weight, request.italic};
  auto it = faces_.find(key);
  if (it == faces_.end())
    it = faces_.emplace(key, platform::openFont(request)).first;
  return *it->second;
}

}  // namespace gui::render
