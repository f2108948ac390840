// The standard descriptors 0, 1 and 2, made safe to use before anything else
// opens a file.
#pragma once

namespace gui::services::unix {

// Opens /dev/null on each of 0, 1 and 2 that is closed. A program started
// with one of them closed would otherwise have its next open file, the X
// connection say, take that number, and a line meant for stderr would land
// in the middle of the protocol stream. Returns false when one cannot be
// opened, which leaves the process nothing safe to report through.
bool openMissingStandardDescriptors();

}  // namespace gui::services::unix
