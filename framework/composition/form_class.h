// What a form class publishes to its stored composition: the members that
// receive the components of the same names, and the handlers that event
// properties may name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "framework/core/component.h"
#include "framework/core/form.h"

namespace gui {

struct FormClass {
  struct Member {
    std::string name;
    std::type_index type;
    // Stores the component in the member; false when its class does not fit.
    std::function<bool(TCommonCustomForm&, TComponent&)> bind;
  };
  struct Handler {
    std::string name;
    std::function<TNotifyEvent(TCommonCustomForm&)> bind;
  };

  std::string name;         // the class name the composition's root must carry
  std::string composition;  // the embedded file holding the composition
  std::vector<Member> members;
  std::vector<Handler> handlers;
};

template <class F, class M>
FormClass::Member PublishMember(std::string name, M* F::*field) {
  return {std::move(name), typeid(M), [field](TCommonCustomForm& form, TComponent& component) {
            M* typed = dynamic_cast<M*>(&component);
            if (typed)
              static_cast<F&>(form).*field = typed;
            return typed != nullptr;
          }};
}

template <class F>
FormClass::Handler PublishHandler(std::string name, void (F::*method)(TObject*)) {
  return {std::move(name), [method](TCommonCustomForm& form) -> TNotifyEvent {
            F* self = &static_cast<F&>(form);
            return [self, method](TObject* sender) { (self->*method)(sender); };
          }};
}

// A member or handler of form class `Class`, published under its name in the
// class, so that the name is written once: GUI_MEMBER(TFrmLoading, btnfechar).
#define GUI_MEMBER(Class, name) ::gui::PublishMember(#name, &Class::name)
#define GUI_HANDLER(Class, name) ::gui::PublishHandler(#name, &Class::name)

}  // namespace gui
