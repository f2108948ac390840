// Renders the program's logo and its icons from one vector design. The outputs are committed;
// rerun this after changing the design:
//   make-artwork assets/logo.png app/Tessaril.ico assets/icon.png

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "tools/artwork/emblem.h"
#include "tools/artwork/ico_encode.h"
#include "tools/artwork/png_encode.h"

namespace {

using namespace artwork;

constexpr int kLogoWidth = 2999;
constexpr int kLogoHeight = 3000;
constexpr double kLogoMargin = 0.08;
// A whole number of pixels, so that the tiles of the small sizes land on the pixel grid evenly.
double iconMargin(int size) {
  return std::round(size / 16.0) / size;
}

constexpr int kSmallSizes[] = {64, 48, 32, 24, 16};
constexpr int kWindowIcon = 64;

IconImage dib(int size, int bitCount) {
  const Image image = render(emblem(), size, size, iconMargin(size));
  return {size, bitCount, bitCount == 8 ? encodeDib8(image) : encodeDib32(image)};
}

// The order the program's icon group lists them in: the 8-bit set, then the large PNG, then the
// 32-bit set.
std::vector<IconImage> iconImages() {
  std::vector<IconImage> images;
  for (int size : kSmallSizes) {
    images.push_back(dib(size, 8));
  }
  images.push_back({256, 32, encodePng(render(emblem(), 256, 256, iconMargin(256)))});
  for (int size : kSmallSizes) {
    images.push_back(dib(size, 32));
  }
  return images;
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
  }
  if (!file) {
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make-artwork <out-logo.png> <out-icon.ico> <out-window-icon.png>\n";
    return 2;
  }
  try {
    writeFile(argv[1], encodePng(render(emblem(), kLogoWidth, kLogoHeight, kLogoMargin)));
    writeFile(argv[2], encodeIco(iconImages()));
    // The window icon on Linux desktops, which take it as pixels from the program.
    writeFile(argv[3],
              encodePng(render(emblem(), kWindowIcon, kWindowIcon, iconMargin(kWindowIcon))));
  } catch (const std::exception& error) {
    std::cerr << "make-artwork: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
