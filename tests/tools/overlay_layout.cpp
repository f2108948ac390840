// Where the overlay's parts lie in a window of a given size, as the framework
// lays the stored composition out, so that the end-to-end tests never repeat
// the form's geometry themselves.
//
// Usage: overlay_layout WIDTH HEIGHT SCALE
// WIDTH x HEIGHT is the window's client size in physical pixels. Prints one
// JSON object: for each part, the pixels it covers from the window's top-left
// corner, [x, y, width, height], rounded as the frame is drawn.
#include <cstdio>
#include <cstdlib>

#include "framework/backends/headless/backend.h"
#include "framework/program/framework.h"
#include "ui/ULoading.h"

using namespace gui;

namespace {

void printBox(const char* name, const TControl& control, double scale, const char* after) {
  const PixelRect box = toPixels(control.AbsoluteRect(), scale);
  std::printf("\"%s\": [%d, %d, %d, %d]%s", name, box.x, box.y, box.width, box.height, after);
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 4 ? std::atoi(argv[1]) : 0;
  const int height = argc == 4 ? std::atoi(argv[2]) : 0;
  const double scale = argc == 4 ? std::atof(argv[3]) : 0;
  if (width <= 0 || height <= 0 || scale <= 0) {
    std::fprintf(stderr, "usage: overlay_layout WIDTH HEIGHT SCALE\n");
    return 2;
  }
  backends::headless::HeadlessBackend backend(width, height, scale);
  Framework framework(backend);
  TFrmLoading form(nullptr);
  FrmLoading = &form;
  form.Attach(backend);
  form.Show();
  // The window takes the size from outside, as a real one does when its
  // screen or a window manager decides it. Nothing is painted: only the
  // layout is wanted, not the logo's decoding.
  backend.resize(width, height);
  form.DeliverInput();
  std::printf("{");
  printBox("layout", *form.Layout1, scale, ", ");
  printBox("logo", *form.imglogosolucao, scale, ", ");
  printBox("caption", *form.Label1, scale, ", ");
  printBox("button", *form.btnfechar, scale, "}\n");
  FrmLoading = nullptr;
  return 0;
}
