// For a backend that has put a whole frame on screen: every glyph it shows is
// drawn and kept by then, and FreeType is needed again only for one that is
// not (new text, another size).
#pragma once

namespace gui::services::unix {

// Closes every face's file and FreeType face (each keeps the glyphs and the
// kerning it has drawn, and opens again for one it has not) and unloads
// FreeType, with its state: about 0.7 MB resident.
void closeFreeType();

}  // namespace gui::services::unix
