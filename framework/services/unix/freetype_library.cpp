/*
 * Keeps one FreeType instance for the program, built on first use from a library opened at run
 * time. freetype() maps and starts it, holdFreeType() only maps it, and unloadFreeType() undoes
 * both. A non-null functions.library marks a running instance.
 */
#include "framework/services/unix/freetype_library.h"

#include <string>

#include "framework/base/errors.h"
#include "framework/services/unix/shared_library.h"

namespace gui::services::unix {
namespace {

SharedLibrary library("libfreetype.so.6");
FreeType functions{};

void start() {
  // Filled locally and copied to functions only after init succeeds, so a throw leaves
  // functions.library null and the next freetype() tries again.
  FreeType ft{};
  decltype(&FT_Init_FreeType) init = nullptr;
  library.require(init, "FT_Init_FreeType");
  library.require(ft.Open_Face, "FT_Open_Face");
  library.require(ft.Done_Face, "FT_Done_Face");
  library.require(ft.Set_Char_Size, "FT_Set_Char_Size");
  library.require(ft.Load_Char, "FT_Load_Char");
  library.require(ft.Render_Glyph, "FT_Render_Glyph");
  library.require(ft.GlyphSlot_Embolden, "FT_GlyphSlot_Embolden");
  library.require(ft.Get_Char_Index, "FT_Get_Char_Index");
  library.require(ft.Get_Kerning, "FT_Get_Kerning");
  library.require(ft.Done_FreeType, "FT_Done_FreeType");
  if (init(&ft.library) != 0)
    throw PlatformError("FreeType cannot start");
  functions = ft;
}

}  // namespace

// Faces are opened and drawn on the thread that draws the windows, the only
// one that calls these.
const FreeType& freetype() {
  if (!functions.library)
    library.openAnd(SharedLibrary::Binding::now, start);
  return functions;
}

void holdFreeType() {
  library.open(SharedLibrary::Binding::now);
}

bool freetypeLoaded() {
  return library.isOpen();
}

void unloadFreeType() {
  // Done_FreeType is code inside the library, so it runs before close() unmaps it.
  if (functions.library)
    functions.Done_FreeType(functions.library);
  functions = {};
  library.close();
}

}  // namespace gui::services::unix
