#pragma once

#include <string>

namespace VexoLoaders {

// Kind of a name that constraint expressions may use.
enum EntityType { COMMAND = 0, CONSTANT = 1, ENUM = 2, VARIABLE = 3 };

// "command", "constant", "enum", "variable"; "UNKNOWN" for any other number.
std::string entityTypeText(EntityType type);

} // namespace VexoLoaders
