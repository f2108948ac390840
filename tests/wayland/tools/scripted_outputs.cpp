// What the compositor says about its outputs and its seat: one wl_output a
// case's output (mode, scale), xdg-output (logical place and size), the
// preferred scale of fractional-scale, and a seat with no input devices.
// The values are sent as the case gives them, bad ones included.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fractional-scale-v1-server-protocol.h"
#include "scripted_compositor.h"
#include "xdg-output-unstable-v1-server-protocol.h"

namespace scripted {
namespace {

const Options* options = nullptr;
// Live fractional-scale objects, which sendPreferredScale walks. get_fractional_scale adds each
// one and its destroy handler takes it out, so no freed resource stays on the list.
std::vector<wl_resource*> fractionalScales;
int preferredScale = -1;

// Needs a wl_output resource that bindOutput made: its user data points into the case's list of
// outputs, and a reference to that very element comes back, which outputIndex relies on.
const OutputOption& optionOf(wl_resource* output) {
  return *static_cast<const OutputOption*>(wl_resource_get_user_data(output));
}

const struct wl_output_interface kOutput { .release = destroyRequest };

void bindOutput(wl_client* client, void* data, uint32_t version, uint32_t id) {
  wl_resource* output = wl_resource_create(client, &wl_output_interface, int(version), id);
  // The user data has to be set before optionOf and outputIndex read it.
  wl_resource_set_implementation(output, &kOutput, data, nullptr);
  const OutputOption& option = optionOf(output);
  // Names count from 1: the first output, index 0, is SCRIPTED-1.
  const std::string name = "SCRIPTED-" + std::to_string(outputIndex(output) + 1);
  wl_output_send_geometry(output, option.x, option.y, 0, 0, WL_OUTPUT_SUBPIXEL_UNKNOWN, "scripted",
                          name.c_str(), WL_OUTPUT_TRANSFORM_NORMAL);
  wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, option.width,
                      option.height, 60000);
  // Events newer than the version the client bound must not be sent, so scale, name and done are
  // each gated. Done goes last, since it tells the client that the description is complete.
  if (version >= WL_OUTPUT_SCALE_SINCE_VERSION)
    wl_output_send_scale(output, option.scale);
  if (version >= WL_OUTPUT_NAME_SINCE_VERSION)
    wl_output_send_name(output, name.c_str());
  if (version >= WL_OUTPUT_DONE_SINCE_VERSION)
    wl_output_send_done(output);
}

const struct zxdg_output_v1_interface kXdgOutput { .destroy = destroyRequest };

const struct zxdg_output_manager_v1_interface kXdgOutputManager {
  .destroy = destroyRequest,
  .get_xdg_output = [](wl_client* client, wl_resource* manager, uint32_t id, wl_resource* output) {
    const int version = wl_resource_get_version(manager);
    wl_resource* xdg = wl_resource_create(client, &zxdg_output_v1_interface, version, id);
    wl_resource_set_implementation(xdg, &kXdgOutput, nullptr, nullptr);
    const OutputOption& option = optionOf(output);
    zxdg_output_v1_send_logical_position(xdg, option.x, option.y);
    zxdg_output_v1_send_logical_size(xdg, option.logicalWidth, option.logicalHeight);
    // From version 3 the output's own done ends the description.
    if (version >= 3)
      wl_output_send_done(output);
    else
      zxdg_output_v1_send_done(xdg);
  },
};

const struct wp_fractional_scale_v1_interface kFractionalScale { .destroy = destroyRequest };

const struct wp_fractional_scale_manager_v1_interface kFractionalScaleManager {
  .destroy = destroyRequest,
  .get_fractional_scale = [](wl_client* client, wl_resource*, uint32_t id, wl_resource*) {
    wl_resource* scale = wl_resource_create(client, &wp_fractional_scale_v1_interface, 1, id);
    wl_resource_set_implementation(scale, &kFractionalScale, nullptr,
                                   [](wl_resource* gone) { std::erase(fractionalScales, gone); });
    fractionalScales.push_back(scale);
    wp_fractional_scale_v1_send_preferred_scale(scale, uint32_t(preferredScale));
    record("preferred-scale scale=%d", preferredScale);
  },
};

// No capabilities, so a client asks for no devices.
const struct wl_seat_interface kSeat {
  .get_pointer = [](wl_client* client, wl_resource*, uint32_t) { unsupported(client, "pointers"); },
  .get_keyboard = [](wl_client* client, wl_resource*,
                     uint32_t) { unsupported(client, "keyboards"); },
  .get_touch = [](wl_client* client, wl_resource*, uint32_t) { unsupported(client, "touch"); },
  .release = destroyRequest,
};

void bindSeat(wl_client* client, void*, uint32_t version, uint32_t id) {
  wl_resource* seat = wl_resource_create(client, &wl_seat_interface, int(version), id);
  wl_resource_set_implementation(seat, &kSeat, nullptr, nullptr);
  wl_seat_send_capabilities(seat, 0);
  if (version >= WL_SEAT_NAME_SINCE_VERSION)
    wl_seat_send_name(seat, "seat0");
}

}  // namespace

int outputIndex(wl_resource* output) {
  // The distance from the start of the list to the output's element is its index, so the third
  // output gives 2. This holds as long as the vector is neither resized nor moved.
  return int(&optionOf(output) - options->outputs.data());
}

void addOutputGlobals(wl_display* display, const Options& given) {
  options = &given;
  // Each global carries the address of its own element as bind data. The const_cast is there
  // because libwayland takes a plain void pointer; optionOf reads it back as const.
  for (const OutputOption& option : given.outputs)
    wl_global_create(display, &wl_output_interface, 4, const_cast<OutputOption*>(&option),
                     bindOutput);
  if (given.xdgOutput)
    addPlainGlobal(display, zxdg_output_manager_v1_interface, 3, &kXdgOutputManager);
  // Copied because sendPreferredScale changes it later, while the case's options stay as they
  // were. A negative value leaves the global out.
  preferredScale = given.preferredScale;
  if (preferredScale >= 0)
    addPlainGlobal(display, wp_fractional_scale_manager_v1_interface, 1, &kFractionalScaleManager);
  wl_global_create(display, &wl_seat_interface, 7, nullptr, bindSeat);
}

std::string sendPreferredScale(int scale) {
  // With no object to tell, the stored scale stays unchanged and an error text comes back.
  if (fractionalScales.empty())
    return "no surface has a fractional scale";
  // Stored for objects created after this command, besides being sent to the existing ones. In
  // 120ths, 180 means a scale of 1.5.
  preferredScale = scale;
  for (wl_resource* each : fractionalScales)
    wp_fractional_scale_v1_send_preferred_scale(each, uint32_t(scale));
  record("preferred-scale scale=%d", scale);
  return "";
}

}  // namespace scripted
