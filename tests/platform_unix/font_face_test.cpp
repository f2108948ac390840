// What fontconfig and FreeType add to the font contract: a machine with no
// fonts installed gives a clear error, not a crash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "framework/core/errors.h"
#include "framework/platform/services.h"

namespace gui::platform {
namespace {

// A machine with no fonts: fontconfig reads a configuration that names no
// font folder. The configuration is read when no face is open, as here.
class NoFontsInstalled : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* file = std::getenv("FONTCONFIG_FILE"))
      saved_ = file;
    const std::string path = testing::TempDir() + "no-fonts.conf";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }
  void TearDown() override {
    if (saved_) {
      setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
    } else {
      unsetenv("FONTCONFIG_FILE");
    }
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(NoFontsInstalled, FontRequestsFailWithAPlatformError) {
  FontRequest request;
  request.pixelSize = 14;
  EXPECT_THROW(openFont(request), PlatformError);
  EXPECT_THROW(defaultUiFontFamily(), PlatformError);
}

}  // namespace
}  // namespace gui::platform
