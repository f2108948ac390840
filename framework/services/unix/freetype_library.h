// FreeType, loaded while faces draw glyphs. Once a frame's glyphs are drawn
// and kept, nothing needs it until a glyph not drawn before: unloaded, it
// takes its code and its state out of the process (0.7 MB resident), and it
// is loaded again on demand.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace gui::services::unix {

// The library instance, and the functions the program calls, by their names
// without "FT_".
struct FreeType {
  FT_Library library;
  decltype(&FT_Open_Face) Open_Face;
  decltype(&FT_Done_Face) Done_Face;
  decltype(&FT_Set_Char_Size) Set_Char_Size;
  decltype(&FT_Load_Char) Load_Char;
  decltype(&FT_Render_Glyph) Render_Glyph;
  decltype(&FT_GlyphSlot_Embolden) GlyphSlot_Embolden;
  decltype(&FT_Get_Char_Index) Get_Char_Index;
  decltype(&FT_Get_Kerning) Get_Kerning;
  decltype(&FT_Done_FreeType) Done_FreeType;
};

// Loads the library and starts an instance if there is none. Throws
// PlatformError when it cannot be loaded, lacks a function or cannot start.
const FreeType& freetype();

// Whether it is mapped, held or started.
bool freetypeLoaded();

// Maps the library without starting it. fontconfig links it, so while the
// fonts are being found it is mapped already: held, it stays when fontconfig
// is unloaded, and the first face neither maps nor relocates it again. What
// fails here fails again, and is reported, in freetype().
void holdFreeType();

// Ends the instance, if started (every face opened in it must be closed),
// and unloads the library; freetype() loads it again.
void unloadFreeType();

}  // namespace gui::services::unix
