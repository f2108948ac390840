// The window title as the X11 backend writes WM_NAME without Xlib's locale
// support: Latin-1 exactly when an ICCCM STRING can hold it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "framework/backends/x11/window_properties.h"

namespace gui::backends::x11 {
namespace {

TEST(Latin1Title, HoldsWhatAStringCan) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"FrmLoading", "FrmLoading"},
      {"", ""},
      {"Ol\xc3\xa1, \xc3\xbf", "Ol\xe1, \xff"},    // accented letters, U+00FF
      {"tab\tand\nnewline", "tab\tand\nnewline"},  // the controls a STRING allows
      {"\xe2\x80\x94 dash", std::nullopt},         // U+2014
      {"\xe6\x97\xa5\xe6\x9c\xac", std::nullopt},  // CJK
      {"bell\x07", std::nullopt},                  // C0 control
      {"del\x7f", std::nullopt},                   // DEL
      {"\xc2\x85next line", std::nullopt},         // C1 control U+0085
      {"broken \xc3", std::nullopt},               // invalid UTF-8
  };
  for (const auto& [utf8, latin1] : cases) EXPECT_EQ(latin1Title(utf8), latin1) << utf8;
}

}  // namespace
}  // namespace gui::backends::x11
