/*
 * Writes a literal as "name = value"; both pointers must be non-null.
 */
#include "Literal.h"

namespace Zel {

std::ostream& operator<<(std::ostream& out, const Literal* literal) {
    out << *literal->getId() << " = ";
    return literal->getValue()->put(out);
}

} // namespace Zel
