#include "framework/core/focus.h"

#include <algorithm>
#include <climits>

#include "framework/core/control.h"

namespace gui {
namespace {

int SortKey(const TControl& control) {
  return control.TabOrder() < 0 ? INT_MAX : control.TabOrder();
}

void CollectStops(const std::vector<TFmxObject*>& children, std::vector<TControl*>& stops) {
  std::vector<TControl*> controls;
  for (TFmxObject* child : children) {
    if (auto* control = child->AsControl(); control && control->Visible())
      controls.push_back(control);
  }
  std::stable_sort(controls.begin(), controls.end(),
                   [](const TControl* a, const TControl* b) { return SortKey(*a) < SortKey(*b); });
  for (TControl* control : controls) {
    if (control->CanFocus())
      stops.push_back(control);
    CollectStops(control->Children(), stops);
  }
}

}  // namespace

std::vector<TControl*> TabStops(const std::vector<TFmxObject*>& children) {
  std::vector<TControl*> stops;
  CollectStops(children, stops);
  return stops;
}

TControl* NextTabStop(const std::vector<TFmxObject*>& children, const TControl* current,
                      bool backwards) {
  const std::vector<TControl*> stops = TabStops(children);
  if (stops.empty())
    return nullptr;
  const auto at = std::find(stops.begin(), stops.end(), current);
  if (at == stops.end())
    return backwards ? stops.back() : stops.front();
  const size_t i = size_t(at - stops.begin()), n = stops.size();
  return stops[backwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace gui
