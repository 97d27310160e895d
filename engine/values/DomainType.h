#pragma once

#include <string>

namespace VexoValue {

// The kind of a value, a variable or a domain.
enum DomainType { BOOLEAN = 0, ENUMERATION = 1, REAL = 2, INTERVAL = 3 };

// The model-file type word: "Boolean", "Enumeration", "Real" or "Interval"; "" for any other number.
std::string domainTypeName(DomainType type);

} // namespace VexoValue
