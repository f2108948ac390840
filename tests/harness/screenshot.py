"""Screenshots of the root window as the compositor shows it."""

import re
import subprocess


class Screenshot:
    """An RGB picture of the root window."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match or match.group(3) != b"255":
            raise ValueError("import did not give an 8-bit PPM")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.data = ppm[match.end():]
        self.ppm = ppm

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def pixels(self, box, step=1):
        for y in range(box.y, box.y + box.h, step):
            for x in range(box.x, box.x + box.w, step):
                yield x, y, self.pixel(x, y)

    def row_is(self, y, x0, x1, colour):
        i = (y * self.width + x0) * 3
        return self.data[i:i + (x1 - x0) * 3] == bytes(colour) * (x1 - x0)

    def save_png(self, path):
        subprocess.run(["convert", "ppm:-", path], input=self.ppm, check=True)


def take(env, timeout):
    """A screenshot of the display named in `env`."""
    return Screenshot(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                     env=env, capture_output=True, check=True,
                                     timeout=timeout).stdout)
