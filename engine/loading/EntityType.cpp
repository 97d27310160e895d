/*
 * Maps each entity type to its lower-case text, and any value outside the enumeration to UNKNOWN.
 */
#include "loading/EntityType.h"

namespace VexoLoaders {

std::string entityTypeText(EntityType type) {
    switch (type) {
    case COMMAND:
        return "command";
    case CONSTANT:
        return "constant";
    case ENUM:
        return "enum";
    case VARIABLE:
        return "variable";
    }
    return "UNKNOWN";
}

} // namespace VexoLoaders
