/*
 * Maps each domain kind to its model-file type word; any other number gives an empty string.
 */
#include "values/DomainType.h"

namespace VexoValue {

std::string domainTypeName(DomainType type) {
    switch (type) {
    case BOOLEAN:
        return "Boolean";
    case ENUMERATION:
        return "Enumeration";
    case REAL:
        return "Real";
    case INTERVAL:
        return "Interval";
    }
    return "";
}

} // namespace VexoValue
