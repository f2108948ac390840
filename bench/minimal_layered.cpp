// The cheapest Windows program that shows what the overlay shows, for
// wine_memory.py to measure the overlay's memory against: one layered window
// of the given size over the primary display, one DIB of that size filled
// with the dimming layer and put on the window with one UpdateLayeredWindow,
// then, 60 times a second, a 200 x 200 square in its middle drawn again at a
// changing opacity and given to the window as the only dirty rectangle. A
// click ends it with 0.
//
// Usage: minimal_layered.exe WIDTH HEIGHT
#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kPicture = 200;
constexpr uint32_t kDim = 179u << 24;  // black at 70 %, premultiplied
constexpr UINT_PTR kTimer = 1;

struct Surface {
  HDC dc = nullptr;
  uint32_t* pixels = nullptr;
  int width = 0, height = 0;
};

Surface g_surface;
int g_tick = 0;

void update(HWND window, const RECT* dirty) {
  POINT origin{0, 0};
  SIZE size{g_surface.width, g_surface.height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof info;
  info.psize = &size;
  info.hdcSrc = g_surface.dc;
  info.pptSrc = &origin;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = dirty;
  UpdateLayeredWindowIndirect(window, &info);
}

// The square over the dim at this tick's opacity, premultiplied.
void drawSquare(const RECT& square) {
  const uint32_t a = uint32_t(g_tick * 2 % 256);
  for (LONG y = square.top; y < square.bottom; ++y) {
    uint32_t* row = g_surface.pixels + size_t(y) * size_t(g_surface.width);
    for (LONG x = square.left; x < square.right; ++x) {
      const uint32_t under = 179 * (255 - a) / 255;
      row[x] = (a + under) << 24 | (a * uint32_t(x & 0xff) / 255) << 16 | (a * 128 / 255) << 8;
    }
  }
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_TIMER: {
      const RECT square{(g_surface.width - kPicture) / 2, (g_surface.height - kPicture) / 2,
                        (g_surface.width + kPicture) / 2, (g_surface.height + kPicture) / 2};
      ++g_tick;
      drawSquare(square);
      update(window, &square);
      return 0;
    }
    case WM_LBUTTONDOWN:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[1]) : 0, height = argc == 3 ? std::atoi(argv[2]) : 0;
  if (width <= 0 || height <= 0)
    return 2;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"MinimalLayered";
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  RegisterClassW(&windowClass);
  const HWND window =
      CreateWindowExW(WS_EX_LAYERED | WS_EX_TOPMOST, L"MinimalLayered", L"MinimalLayered", WS_POPUP,
                      0, 0, width, height, nullptr, nullptr, instance, nullptr);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP dib = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!window || !dib)
    return 1;
  g_surface = {CreateCompatibleDC(nullptr), static_cast<uint32_t*>(bits), width, height};
  SelectObject(g_surface.dc, dib);
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) g_surface.pixels[i] = kDim;
  update(window, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, kTimer, 16, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
