/*
 * Streams a candidate set through its inherited put.
 */
#include "CandidateSet.h"

namespace Zel {

std::ostream& operator<<(std::ostream& out, const CandidateSet& set) { return set.put(out); }

} // namespace Zel
