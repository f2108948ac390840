// Value types shared by the controls: colours, alignments, anchors, and the
// small enumerations the stored composition names.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "framework/base/color.h"

namespace gui {

// A set of enumeration values, as a bit mask.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  constexpr void Include(E v) { bits_ |= bit(v); }
  constexpr bool Contains(E v) const { return (bits_ & bit(v)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr uint32_t bit(E v) { return uint32_t{1} << static_cast<unsigned>(v); }
  uint32_t bits_ = 0;
};

enum class TAlignLayout { None, Contents, Center };

enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
inline constexpr TAnchors kDefaultAnchors{TAnchorKind::akLeft, TAnchorKind::akTop};

enum class TFmxFormBorderStyle { None, Single, Sizeable, ToolWindow, SizeToolWin };

enum class TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;

enum class TBrushKind { None, Solid };

enum class TTextAlign { Center, Leading, Trailing };

enum class TStyledSetting { Family, Size, Style, FontColor, Other };
using TStyledSettings = TSet<TStyledSetting>;

enum class TImageWrapMode { Original, Fit, Stretch, Center, Place };

enum class TInterpolationType { Linear };

enum class TCloseAction { caNone, caHide };

}  // namespace gui
