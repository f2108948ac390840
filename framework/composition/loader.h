// Building a form from its stored composition.
#pragma once

#include <string_view>

#include "framework/composition/form_class.h"

namespace gui {

// Builds the form's components from its embedded composition and binds its
// members and handlers. Throws CompositionError (file:line:column: message).
void LoadComposition(TCommonCustomForm& form, const FormClass& cls);
// The same from a text, for compositions that are not embedded.
void LoadComposition(TCommonCustomForm& form, const FormClass& cls, std::string_view source,
                     std::string_view sourceName);

}  // namespace gui
