// libxkbcommon, loaded with libwayland-client (libraries.h) and called
// through a table of its functions; the keyboard's files include this in
// place of <xkbcommon/xkbcommon.h>.
#pragma once

#include <xkbcommon/xkbcommon.h>

namespace gui::backends::wayland {

// The functions the keyboard calls, by their names without "xkb_".
#define TESSARIL_XKB_FUNCTIONS(S) \
  S(context_new)                  \
  S(context_unref)                \
  S(keymap_new_from_buffer)       \
  S(keymap_unref)                 \
  S(keymap_key_repeats)           \
  S(state_new)                    \
  S(state_unref)                  \
  S(state_update_mask)            \
  S(state_key_get_one_sym)        \
  S(state_mod_name_is_active)

struct XkbFunctions {
#define TESSARIL_FIELD(name) decltype(&::xkb_##name) name;
  TESSARIL_XKB_FUNCTIONS(TESSARIL_FIELD)
#undef TESSARIL_FIELD
};

extern XkbFunctions xkbCommon;

}  // namespace gui::backends::wayland

#define xkb_context_new ::gui::backends::wayland::xkbCommon.context_new
#define xkb_context_unref ::gui::backends::wayland::xkbCommon.context_unref
#define xkb_keymap_new_from_buffer ::gui::backends::wayland::xkbCommon.keymap_new_from_buffer
#define xkb_keymap_unref ::gui::backends::wayland::xkbCommon.keymap_unref
#define xkb_keymap_key_repeats ::gui::backends::wayland::xkbCommon.keymap_key_repeats
#define xkb_state_new ::gui::backends::wayland::xkbCommon.state_new
#define xkb_state_unref ::gui::backends::wayland::xkbCommon.state_unref
#define xkb_state_update_mask ::gui::backends::wayland::xkbCommon.state_update_mask
#define xkb_state_key_get_one_sym ::gui::backends::wayland::xkbCommon.state_key_get_one_sym
#define xkb_state_mod_name_is_active ::gui::backends::wayland::xkbCommon.state_mod_name_is_active
