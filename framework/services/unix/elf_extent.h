// Whether a shared object is as long as its own headers say. The dynamic
// loader maps each loadable segment from the file without checking that the
// file holds it, and touching a page past the end of a file cut short
// raises SIGBUS in the middle of dlopen.
#pragma once

#include <string>

namespace gui::services::unix {

// Why the file at `path` cannot be a whole ELF object of this process's
// class (its size against the largest end its program headers, loadable
// segments and section header table give), or "" when it is whole or is no
// such ELF file at all (dlopen then says why it refuses it).
std::string elfShortfall(const std::string& path);

}  // namespace gui::services::unix
