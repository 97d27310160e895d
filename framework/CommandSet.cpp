/*
 * Lets a command set be written to a stream in its "{ a, b }" text form.
 */
#include "CommandSet.h"

namespace Zel {

std::ostream& operator<<(std::ostream& out, const CommandSet& set) { return set.put(out); }

} // namespace Zel
