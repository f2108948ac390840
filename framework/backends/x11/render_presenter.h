// The presenter for servers with Render. A repaint becomes a few requests:
// fills for uniform areas, composites of pictures the server keeps (sent
// once, drawn at any opacity through a one-pixel alpha mask), coverage
// masks for text, all into an off-screen pixmap, then one copy to the
// window. Nothing the size of the window is held here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/backends/x11/presenter.h"
#include "framework/backends/x11/xlib.h"

namespace gui::backends::x11 {

// A pixmap with a Render picture on it, freed together.
class PicturePixmap {
 public:
  PicturePixmap() = default;
  PicturePixmap(Display* display, Drawable on, int width, int height, int depth,
                const XRenderPictFormat* format, bool repeat = false);
  ~PicturePixmap();
  PicturePixmap(PicturePixmap&& other) noexcept;
  PicturePixmap& operator=(PicturePixmap&& other) noexcept;

  bool fits(int width, int height) const { return width <= width_ && height <= height_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Pixmap pixmap() const { return pixmap_; }
  Picture picture() const { return picture_; }

 private:
  void release();

  Display* display_ = nullptr;
  Pixmap pixmap_ = None;
  Picture picture_ = None;
  int width_ = 0, height_ = 0;
};

class RenderPresenter final : public Presenter {
 public:
  RenderPresenter(Display* display, Drawable target, const WindowVisual& visual,
                  const XRenderPictFormat* windowFormat);
  ~RenderPresenter() override;
  RenderPresenter(const RenderPresenter&) = delete;
  RenderPresenter& operator=(const RenderPresenter&) = delete;

  void present(const DisplayList& list) override;
  std::optional<unsigned long> background(const DisplayList& list) const override;
  void presentOverBackground(const DisplayList& list) override;

 private:
  struct Target {
    Picture picture;
    int originX, originY;  // the window position of the picture's (0, 0)
  };
  void draw(const DisplayList& list, const DrawOp& op, const Target& target);
  void fill(const Target& target, const PixelRect& area, uint32_t premultiplied, int op);
  void composite(const Target& target, const BitmapOp& op);
  void composite(const Target& target, const DisplayList& list, const MaskOp& op);
  Picture uploaded(const FrozenBitmap& bitmap);
  [[gnu::cold]] Picture upload(const FrozenBitmap& bitmap);
  Picture opacityMask(uint32_t factor);
  PicturePixmap& scratchFor(const PixelRect& area, std::optional<PicturePixmap>& oneOff);
  [[gnu::cold]] void growScratch(const PixelRect& area);

  Display* display_;
  Drawable target_;  // the window, or any drawable of its depth
  WindowVisual visual_;
  const XRenderPictFormat* windowFormat_;
  const XRenderPictFormat* argbFormat_;
  const XRenderPictFormat* alphaFormat_;
  GC gc_;
  Picture targetPicture_ = None;  // drawn on straight only for the first frame
  PicturePixmap scratch_;         // kept for the small areas of animation ticks
  PicturePixmap opacity_;         // one repeating alpha pixel
  uint32_t opacityFactor_ = 256;  // what opacity_ holds; 256: not set yet
  PicturePixmap coverage_;        // text masks are sent through this one
  GC coverageGc_ = nullptr;
  struct Uploaded {
    // Which picture this is a copy of. Held weakly: it keeps the identity
    // (no later picture can be taken for it) but not the pixels.
    std::weak_ptr<const Bitmap> source;
    PicturePixmap picture;
  };
  std::vector<Uploaded> pictures_;  // the most recently drawn last
};

}  // namespace gui::backends::x11
