// What fontconfig and FreeType add to the font contract: a machine with no
// fonts installed gives a clear error, not a crash, a broken best match
// gives way to the next one, and faces draw the same once FreeType has been
// let go.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/errors.h"
#include "framework/platform/services.h"
#include "framework/services/unix/freetype_release.h"

namespace gui::platform {
namespace {

// Points fontconfig at another configuration file for one test.
class FontconfigFile : public testing::Test {
 protected:
  void TearDown() override {
    if (saved_) {
      setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
    } else if (changed_) {
      unsetenv("FONTCONFIG_FILE");
    }
    if (!noFonts_.empty())
      std::filesystem::remove(noFonts_);
  }

  void useFile(const std::string& path) {
    if (!changed_) {
      if (const char* file = std::getenv("FONTCONFIG_FILE"))
        saved_ = file;
      changed_ = true;
    }
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }

  // A machine with no fonts: a configuration that names no font folder. The
  // file is this process's own: tests run in parallel, and one rewriting a
  // shared file would leave it empty while another's fontconfig reads it.
  void useNoFonts() {
    noFonts_ = testing::TempDir() + "no-fonts-" + std::to_string(getpid()) + ".conf";
    std::ofstream(noFonts_) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    useFile(noFonts_);
  }

 private:
  std::string noFonts_;
  bool changed_ = false;
  std::optional<std::string> saved_;
};

// The configuration is read when no face is open, as here.
class NoFontsInstalled : public FontconfigFile {
 protected:
  void SetUp() override { useNoFonts(); }
};

TEST_F(NoFontsInstalled, FontRequestsFailWithAPlatformError) {
  FontRequest request;
  request.pixelSize = 14;
  EXPECT_THROW(openFont(request), PlatformError);
  EXPECT_THROW(defaultUiFontFamily(), PlatformError);
}

// The default user-interface family at this size.
FontRequest uiFont(float pixelSize) {
  FontRequest request;
  request.pixelSize = pixelSize;
  return request;
}

// A font that fontconfig indexes, as its header and tables are in place, but
// whose outlines are garbage: every glyph fails to load.
void writeBrokenCopy(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](size_t at) { return (uint8_t(font[at]) << 8) | uint8_t(font[at + 1]); };
  auto u32 = [&](size_t at) { return (uint32_t(u16(at)) << 16) | u16(at + 2); };
  for (size_t table = 0; table < size_t(u16(4)); ++table) {
    const size_t entry = 12 + 16 * table;
    if (font.compare(entry, 4, "glyf") == 0)
      std::fill_n(font.begin() + u32(entry + 8), u32(entry + 12), '\xff');
  }
  std::ofstream(to, std::ios::binary) << font;
}

// The best match for the default family is a broken copy of the font that
// would otherwise be chosen; the real font folders hold the ones after it.
class BrokenBestMatch : public FontconfigFile {
 protected:
  static constexpr const char* kGood = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  void SetUp() override {
    if (!std::ifstream(kGood))
      GTEST_SKIP() << kGood << " is not installed (scripts/install-deps.sh)";
    folder_ = testing::TempDir() + "broken-fonts-" + std::to_string(getpid());
    std::filesystem::create_directories(folder_ + "/fonts");
    writeBrokenCopy(kGood, folder_ + "/fonts/DejaVuSans.ttf");
  }
  void TearDown() override {
    FontconfigFile::TearDown();
    std::filesystem::remove_all(folder_);
  }

  // Fonts from the broken folder and, when `withGood`, from the installed ones.
  void useFonts(bool withGood) {
    const std::string path = folder_ + "/fonts.conf";
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << folder_
                        << "/fonts</dir>\n"
                        << (withGood ? "<dir>/usr/share/fonts</dir>\n" : "")
                        << "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                        << "<cachedir>" << folder_ << "/cache</cachedir>\n</fontconfig>\n";
    useFile(path);
  }

 private:
  std::string folder_;
};

// The next match is the intact file: the same glyphs as without the copy.
TEST_F(BrokenBestMatch, TheNextMatchDraws) {
  const Glyph intact = openFont(uiFont(14))->glyph(U'X');
  useFonts(true);
  auto face = openFont(uiFont(14));
  const Glyph& x = face->glyph(U'X');
  EXPECT_GT(x.width, 0);
  EXPECT_EQ(x.advance, intact.advance);
  EXPECT_EQ(x.coverage, intact.coverage);
}

TEST_F(BrokenBestMatch, FailsWithAPlatformErrorWhenNoneDraws) {
  useFonts(false);
  try {
    openFont(uiFont(14));
    FAIL() << "a broken font was opened";
  } catch (const PlatformError& error) {
    EXPECT_NE(std::string_view(error.what()).find("no installed font can be drawn"),
              std::string_view::npos)
        << error.what();
  }
}

// The user-interface font's regular and bold weights are found with the
// configuration, which is then let go: they open at any size without it, and
// another style reads the configuration again (here one that names no font).
using FoundAhead = FontconfigFile;

TEST_F(FoundAhead, TheCommonWeightsOpenWithoutALookup) {
  auto regular = openFont(uiFont(14));  // keeps what was found while it is open
  useNoFonts();
  FontRequest bold = uiFont(28);
  bold.weight = 700;
  EXPECT_GT(openFont(bold)->glyph(U'X').height, regular->glyph(U'X').height);
  FontRequest italic = uiFont(14);
  italic.italic = true;
  EXPECT_THROW(openFont(italic), PlatformError);
}

bool freetypeLoaded() {
  void* handle = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

void expectSameGlyph(const Glyph& a, const Glyph& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.top, b.top);
  EXPECT_EQ(a.advance, b.advance);
  EXPECT_EQ(a.coverage, b.coverage);
}

// Closed, FreeType is out of the process; a face keeps what it drew, draws
// what it had not (a glyph, a kerning pair) as a face never closed does, and
// faces of new sizes and styles open again.
TEST(ClosedFreeType, FacesDrawAsBefore) {
  auto face = openFont(uiFont(14));
  const Glyph& a = face->glyph(U'A');
  const std::vector<uint8_t> aCoverage = a.coverage;
  const float av = face->kerning(U'A', U'V');
  ASSERT_TRUE(freetypeLoaded());

  services::unix::closeFreeType();
  EXPECT_FALSE(freetypeLoaded());
  EXPECT_EQ(&face->glyph(U'A'), &a);
  EXPECT_EQ(a.coverage, aCoverage);
  EXPECT_EQ(face->kerning(U'A', U'V'), av);
  EXPECT_FALSE(freetypeLoaded()) << "a glyph or pair drawn before loaded FreeType again";

  const Glyph& w = face->glyph(U'W');
  const float wa = face->kerning(U'W', U'a');
  EXPECT_TRUE(freetypeLoaded());
  auto fresh = openFont(uiFont(14));
  expectSameGlyph(w, fresh->glyph(U'W'));
  EXPECT_EQ(wa, fresh->kerning(U'W', U'a'));

  services::unix::closeFreeType();
  FontRequest bold = uiFont(28);
  bold.weight = 700;
  EXPECT_GT(openFont(bold)->glyph(U'X').height, a.height);
  services::unix::closeFreeType();
  services::unix::closeFreeType();  // nothing open: nothing to do
  EXPECT_FALSE(freetypeLoaded());
}

}  // namespace
}  // namespace gui::platform
