"""Where the overlay's parts are on screen, and the colours it should show."""

DIM_ALPHA = 179  # the dimming layer's alpha: black at 70 % opacity

# The overlay's layout in logical units, as the window is designed.
LAYOUT_SIZE = (353, 297)
LOGO_IN_LAYOUT = (76.5, 48.5, 200, 200)
CAPTION_IN_LAYOUT = (125, 256, 120, 17)
BUTTON_FROM_TOP_RIGHT = (39, 8, 31, 22)  # left edge from the right, top, size


def expected_dim(colour):
    """What the compositor shows where only the dimming layer covers `colour`."""
    return tuple(round(c * (255 - DIM_ALPHA) / 255) for c in colour)


def to_pixel(logical, scale):
    return int((logical * scale) + 0.5)


class Box:
    """A rectangle of physical pixels, [x, x + w) by [y, y + h)."""

    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    @staticmethod
    def logical(x, y, w, h, scale, offset=(0, 0)):
        x0, y0 = to_pixel(x, scale) + offset[0], to_pixel(y, scale) + offset[1]
        return Box(x0, y0, to_pixel(x + w, scale) + offset[0] - x0,
                   to_pixel(y + h, scale) + offset[1] - y0)

    def inset(self, d):
        return Box(self.x + d, self.y + d, self.w - 2 * d, self.h - 2 * d)

    def contains(self, x, y):
        return self.x <= x < self.x + self.w and self.y <= y < self.y + self.h

    def __repr__(self):
        return f"{self.w}x{self.h}+{self.x}+{self.y}"


class OverlayLayout:
    """Where the overlay's parts are on screen for a window at `window`."""

    def __init__(self, window, scale):
        self.window = window
        self.scale = scale
        width, height = window.w / scale, window.h / scale
        origin = (window.x, window.y)
        lx, ly = (width - LAYOUT_SIZE[0]) / 2, (height - LAYOUT_SIZE[1]) / 2
        self.layout = Box.logical(lx, ly, *LAYOUT_SIZE, scale, origin)
        self.logo = Box.logical(lx + LOGO_IN_LAYOUT[0], ly + LOGO_IN_LAYOUT[1],
                                *LOGO_IN_LAYOUT[2:], scale, origin)
        self.caption = Box.logical(lx + CAPTION_IN_LAYOUT[0], ly + CAPTION_IN_LAYOUT[1],
                                   *CAPTION_IN_LAYOUT[2:], scale, origin)
        left, top, w, h = BUTTON_FROM_TOP_RIGHT
        self.button = Box.logical(width - left, top, w, h, scale, origin)

    def button_centre(self):
        return (self.button.x + self.button.w // 2, self.button.y + self.button.h // 2)
