// What GDI adds to the font contract: family names no Windows font can have
// are refused with a clear error rather than given a fallback face.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "framework/base/errors.h"
#include "framework/platform/services.h"

namespace gui::platform {
namespace {

FontRequest request(float pixelSize, std::string family = {}) {
  FontRequest r;
  r.family = std::move(family);
  r.pixelSize = pixelSize;
  return r;
}

TEST(GdiFont, RefusesFamiliesNoFontCanHave) {
  const FontRequest cases[] = {
      request(14, std::string(40, 'x')),  // longer than any face name
      request(14, "\xC3"),                // cut UTF-8
  };
  for (const FontRequest& r : cases) {
    SCOPED_TRACE(r.family);
    EXPECT_THROW(openFont(r), PlatformError);
  }
}

}  // namespace
}  // namespace gui::platform
