/*
 * Turns a recorded list of drawing operations into Render requests. present() draws the operations
 * in order into an off-screen pixmap and copies that to the window; for a first frame,
 * background() gives the clear as a window pixel and presentOverBackground() draws the rest
 * straight onto the window. Both paths go through draw(), whose Target carries the offset between
 * window and picture coordinates. Uploaded pictures, the scratch and coverage pixmaps and the
 * opacity pixel are reused between calls, which works because the server handles requests in the
 * order they are sent.
 */
#include "framework/backends/x11/render_presenter.h"

#include <algorithm>
#include <utility>

namespace gui::backends::x11 {
namespace {

// Render takes colours premultiplied, in 16 bits a channel.
XRenderColor toRenderColor(uint32_t premultiplied) {
  // Multiplying by 257 spreads 0..255 over the full 16 bits: 255 becomes 65535 and 128 becomes
  // 32896.
  return {uint16_t(redOf(premultiplied) * 257), uint16_t(greenOf(premultiplied) * 257),
          uint16_t(blueOf(premultiplied) * 257), uint16_t(alphaOf(premultiplied) * 257)};
}

// Pictures stay on the server while they are drawn; a few are kept, so that
// one replaced on a change of scale does not stay there for good.
constexpr size_t kPicturesKept = 4;

XImage wrapCoverage(const uint8_t* coverage, int width, int height) {
  XImage image{};
  image.width = width;
  image.height = height;
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<uint8_t*>(coverage));
  image.byte_order = LSBFirst;
  image.bitmap_unit = 8;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 8;
  image.depth = 8;
  image.bytes_per_line = width;
  image.bits_per_pixel = 8;
  XInitImage(&image);
  return image;
}

// One channel of 0..255 in a pixel of a direct format.
unsigned long channel(uint32_t value, short shift, short mask) {
  // Rounds to the nearest step of the channel: 128 in a 5-bit channel (mask 31) gives (3968 + 127)
  // / 255 = 16. A format without alpha has mask 0, so that channel adds nothing.
  return (unsigned long)((value * unsigned(mask) + 127) / 255) << shift;
}

}  // namespace

PicturePixmap::PicturePixmap(Display* display, Drawable on, int width, int height, int depth,
                             const XRenderPictFormat* format, bool repeat)
    : display_(display),
      pixmap_(XCreatePixmap(display, on, unsigned(width), unsigned(height), unsigned(depth))),
      width_(width),
      height_(height) {
  XRenderPictureAttributes attributes{};
  attributes.repeat = repeat ? RepeatNormal : RepeatNone;
  picture_ = XRenderCreatePicture(display, pixmap_, format, CPRepeat, &attributes);
}

PicturePixmap::~PicturePixmap() {
  release();
}

// The source is left with no ids and a zero size, so its destructor frees nothing and fits() turns
// down any real size.
PicturePixmap::PicturePixmap(PicturePixmap&& other) noexcept
    : display_(other.display_),
      pixmap_(std::exchange(other.pixmap_, None)),
      picture_(std::exchange(other.picture_, None)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

PicturePixmap& PicturePixmap::operator=(PicturePixmap&& other) noexcept {
  if (this != &other) {
    // Frees through the old display_, so it runs before that is replaced; without the self check
    // it would free the ids about to be kept.
    release();
    display_ = other.display_;
    pixmap_ = std::exchange(other.pixmap_, None);
    picture_ = std::exchange(other.picture_, None);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

// The server handles requests in order, so a picture freed here is still
// there for every request made with it before.
void PicturePixmap::release() {
  if (picture_ != None)
    XRenderFreePicture(display_, picture_);
  if (pixmap_ != None)
    XFreePixmap(display_, pixmap_);
  picture_ = None;
  pixmap_ = None;
}

RenderPresenter::RenderPresenter(Display* display, Drawable target, const WindowVisual& visual,
                                 const XRenderPictFormat* windowFormat)
    : display_(display),
      target_(target),
      visual_(visual),
      windowFormat_(windowFormat),
      argbFormat_(XRenderFindStandardFormat(display, PictStandardARGB32)),
      alphaFormat_(XRenderFindStandardFormat(display, PictStandardA8)),
      gc_(copyGc(display, target)),
      opacity_(display, target, 1, 1, 8, alphaFormat_, true) {}

RenderPresenter::~RenderPresenter() {
  if (targetPicture_ != None)
    XRenderFreePicture(display_, targetPicture_);
  if (coverageGc_)
    XFreeGC(display_, coverageGc_);
  XFreeGC(display_, gc_);
}

// An animation tick's way through here is marked hot (see X11Backend::now),
// and what a tick never needs is kept cold: a new scratch pixmap, a new
// picture.
[[gnu::hot]] void RenderPresenter::present(const DisplayList& list) {
  const PixelRect& area = list.area;
  if (area.empty())
    return;
  std::optional<PicturePixmap> oneOff;  // none in an animation tick
  const PicturePixmap& scratch = scratchFor(area, oneOff);
  // Window point (area.x, area.y) is the pixmap's (0, 0). The pixmap starts with leftover or
  // undefined contents, so the list has to cover the whole area itself.
  const Target target{scratch.picture(), area.x, area.y};
  for (const DrawOp& op : list.ops) draw(list, op, target);
  XCopyArea(display_, scratch.pixmap(), target_, gc_, 0, 0, unsigned(area.width),
            unsigned(area.height), area.x, area.y);
}

std::optional<unsigned long> RenderPresenter::background(const DisplayList& list) const {
  const auto* clear = list.ops.empty() ? nullptr : std::get_if<ClearOp>(&list.ops.front());
  if (!clear || !list.coversWindow() || windowFormat_->type != PictTypeDirect)
    return std::nullopt;
  const XRenderDirectFormat& f = windowFormat_->direct;
  const uint32_t c = clear->premultiplied;
  return channel(redOf(c), f.red, f.redMask) | channel(greenOf(c), f.green, f.greenMask) |
         channel(blueOf(c), f.blue, f.blueMask) | channel(alphaOf(c), f.alpha, f.alphaMask);
}

void RenderPresenter::presentOverBackground(const DisplayList& list) {
  if (targetPicture_ == None)
    targetPicture_ = XRenderCreatePicture(display_, target_, windowFormat_, 0, nullptr);
  const Target target{targetPicture_, 0, 0};
  // Starts at 1 because operation 0 is the clear, already painted as the window's background; the
  // list must be one that background() gave a pixel for.
  for (size_t i = 1; i < list.ops.size(); ++i) draw(list, list.ops[i], target);
}

[[gnu::hot]] PicturePixmap& RenderPresenter::scratchFor(const PixelRect& area,
                                                        std::optional<PicturePixmap>& oneOff) {
  // The limit is on the area, not the sides: 1024 x 256 is exactly 262144 pixels and uses the kept
  // pixmap, while 600 x 500 gets its own. The result refers to oneOff or scratch_, so the caller's
  // oneOff has to live until the copy is requested.
  if (!keptScratch(area))
    return oneOff.emplace(display_, target_, area.width, area.height, visual_.depth, windowFormat_);
  if (!scratch_.fits(area.width, area.height))
    growScratch(area);
  return scratch_;
}

void RenderPresenter::growScratch(const PixelRect& area) {
  // Each side takes the larger of old and new, so areas of different shapes do not keep replacing
  // the pixmap: 100 x 40 followed by 60 x 80 gives 100 x 80, which fits both.
  scratch_ = PicturePixmap(display_, target_, std::max(area.width, scratch_.width()),
                           std::max(area.height, scratch_.height()), visual_.depth, windowFormat_);
}

[[gnu::hot]] void RenderPresenter::draw(const DisplayList& list, const DrawOp& op,
                                        const Target& target) {
  if (const auto* clear = std::get_if<ClearOp>(&op)) {
    // Src replaces what the scratch held, alpha included; Over would blend a translucent clear
    // with the last tick's pixels.
    fill(target, list.area, clear->premultiplied, PictOpSrc);
  } else if (const auto* rect = std::get_if<FillOp>(&op)) {
    fill(target, rect->area, rect->premultiplied, PictOpOver);
  } else if (const auto* bitmap = std::get_if<BitmapOp>(&op)) {
    composite(target, *bitmap);
  } else if (const auto* mask = std::get_if<MaskOp>(&op)) {
    composite(target, list, *mask);
  }
}

[[gnu::hot]] void RenderPresenter::fill(const Target& target, const PixelRect& area,
                                        uint32_t premultiplied, int op) {
  const XRenderColor color = toRenderColor(premultiplied);
  XRenderFillRectangle(display_, op, target.picture, &color, area.x - target.originX,
                       area.y - target.originY, unsigned(area.width), unsigned(area.height));
}

[[gnu::hot]] void RenderPresenter::composite(const Target& target, const BitmapOp& op) {
  const Picture mask = op.opacity == 255 ? None : opacityMask(op.opacity);
  // The source offset skips the part of the picture left of and above the area: with area.x 50 and
  // x 40, reading starts at column 10. The mask repeats, so its offset can stay 0.
  XRenderComposite(display_, PictOpOver, uploaded(op.source), mask, target.picture,
                   op.area.x - op.x, op.area.y - op.y, 0, 0, op.area.x - target.originX,
                   op.area.y - target.originY, unsigned(op.area.width), unsigned(op.area.height));
}

void RenderPresenter::composite(const Target& target, const DisplayList& list, const MaskOp& op) {
  if (!coverage_.fits(op.width, op.height)) {
    coverage_ = PicturePixmap(display_, target_, std::max(op.width, coverage_.width()),
                              std::max(op.height, coverage_.height()), 8, alphaFormat_);
    if (coverageGc_)
      XFreeGC(display_, coverageGc_);
    coverageGc_ = XCreateGC(display_, coverage_.pixmap(), 0, nullptr);
  }
  XImage image = wrapCoverage(list.mask(op), op.width, op.height);
  // XPutImage copies the bytes, so the list need not outlive the call. Just the top left op.width
  // x op.height is overwritten and an earlier, larger mask remains beyond it, so op.area has to
  // lie within this mask.
  XPutImage(display_, coverage_.pixmap(), coverageGc_, &image, 0, 0, 0, 0, unsigned(op.width),
            unsigned(op.height));
  const XRenderColor color = toRenderColor(op.premultiplied);
  const Picture solid = XRenderCreateSolidFill(display_, &color);
  XRenderComposite(display_, PictOpOver, solid, coverage_.picture(), target.picture, 0, 0,
                   op.area.x - op.x, op.area.y - op.y, op.area.x - target.originX,
                   op.area.y - target.originY, unsigned(op.area.width), unsigned(op.area.height));
  XRenderFreePicture(display_, solid);
}

// A picture nobody holds any more can never be drawn again, so its copy goes.
// Every tick looks here; a plain loop, as the standard algorithms' unrolled
// code would cost it more cache lines than the few pictures kept.
[[gnu::hot]] Picture RenderPresenter::uploaded(const FrozenBitmap& bitmap) {
  for (const Uploaded& u : pictures_) {
    // Neither owner ordering before the other means both share one control block; this also works
    // on an expired entry and needs no lock() on the weak pointer.
    if (!u.source.owner_before(bitmap) && !bitmap.owner_before(u.source))
      return u.picture.picture();
  }
  return upload(bitmap);
}

Picture RenderPresenter::upload(const FrozenBitmap& bitmap) {
  // Runs before the size check below, so that copies of dead pictures make room first and a live
  // one is pushed out only when four are still held.
  std::erase_if(pictures_, [](const Uploaded& u) { return u.source.expired(); });
  PicturePixmap picture(display_, target_, bitmap->width(), bitmap->height(), 32, argbFormat_);
  const GC gc = XCreateGC(display_, picture.pixmap(), 0, nullptr);
  XImage image = wrapPixels(*bitmap, 32);
  XPutImage(display_, picture.pixmap(), gc, &image, 0, 0, 0, 0, unsigned(bitmap->width()),
            unsigned(bitmap->height()));
  XFreeGC(display_, gc);
  // Entries stand in order of upload, so a fifth picture pushes out the one sent longest ago,
  // which is sent again when next drawn. Composites already requested with it are unaffected.
  if (pictures_.size() == kPicturesKept)
    pictures_.erase(pictures_.begin());
  pictures_.push_back({bitmap, std::move(picture)});
  return pictures_.back().picture.picture();
}

// One pixel of alpha, repeated over whatever it masks: a picture drawn
// through it comes out at that opacity, as the canvas blends it.
[[gnu::hot]] Picture RenderPresenter::opacityMask(uint32_t factor) {
  // The starting value 256 matches no opacity from 0 to 255, so the first call fills the pixel; a
  // repeated opacity then costs no request.
  if (factor != opacityFactor_) {
    const XRenderColor alpha{0, 0, 0, uint16_t(factor * 257)};
    // Src overwrites the old alpha instead of blending with it. Composites requested earlier still
    // use the old value, since the server handles them before this fill.
    XRenderFillRectangle(display_, PictOpSrc, opacity_.picture(), &alpha, 0, 0, 1, 1);
    opacityFactor_ = factor;
  }
  return opacity_.picture();
}

}  // namespace gui::backends::x11
