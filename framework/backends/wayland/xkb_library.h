// libxkbcommon, loaded with libwayland-client (libraries.h) and called
// through a table of its functions; the keyboard's files include this in
// place of <xkbcommon/xkbcommon.h>.
#pragma once

#include <xkbcommon/xkbcommon.h>

namespace gui::backends::wayland {

// The functions the keyboard calls, by their names without "xkb_".
struct XkbFunctions {
  decltype(&xkb_context_new) context_new;
  decltype(&xkb_context_unref) context_unref;
  decltype(&xkb_keymap_new_from_buffer) keymap_new_from_buffer;
  decltype(&xkb_keymap_unref) keymap_unref;
  decltype(&xkb_keymap_key_repeats) keymap_key_repeats;
  decltype(&xkb_state_new) state_new;
  decltype(&xkb_state_unref) state_unref;
  decltype(&xkb_state_update_mask) state_update_mask;
  decltype(&xkb_state_key_get_one_sym) state_key_get_one_sym;
  decltype(&xkb_state_mod_name_is_active) state_mod_name_is_active;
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
