// Where the game lives on disk.
#pragma once

#include <string>

namespace tk {

// The directory of the running executable with a trailing "/", symlinks resolved; "" when the
// system cannot tell.
std::string ExecutableDirectory();

}  // namespace tk
