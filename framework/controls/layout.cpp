#include "framework/controls/layout.h"

#include "framework/core/rtti.h"

namespace gui {
namespace {

const rtti::Registration<TLayout> registration("TLayout", typeid(TControl),
                                               [](rtti::ClassBuilder<TLayout>& c) {
                                                 c.Creatable();
                                               });

}  // namespace
}  // namespace gui
