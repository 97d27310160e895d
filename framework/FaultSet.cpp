/*
 * Lets a fault set be written to a stream in its "{ a, b }" text form.
 */
#include "FaultSet.h"

namespace Zel {

std::ostream& operator<<(std::ostream& out, const FaultSet& set) { return set.put(out); }

} // namespace Zel
