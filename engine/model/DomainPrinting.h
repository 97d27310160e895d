#pragma once

#include <ostream>

#include "values/Domain.h"

namespace VexoValue {

// Name, then the bounds of an interval domain or the unqualified element names of an enumeration.
std::ostream& operator<<(std::ostream& out, const Domain& domain);

} // namespace VexoValue
