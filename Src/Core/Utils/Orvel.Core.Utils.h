#pragma once
// File locations and host hooks of the core; grows with the system utilities.
#include <string>

namespace Orvel {

// A new GUID in registry form: braces and upper-case hexadecimal digits, 38 characters.
std::string NewGUIDString();

} // namespace Orvel
