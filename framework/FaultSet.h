/*
 * A set of faults ordered by component, then mode, so faults that differ only in their parameters
 * count as one.
 */
#ifndef ZEL_FAULTSET_H
#define ZEL_FAULTSET_H

#include "Fault.h"
#include "OrderedSet.h"

namespace Zel {

class FaultSet : public OrderedSet<Fault> {
public:
    using OrderedSet<Fault>::OrderedSet;
};

std::ostream& operator<<(std::ostream& out, const FaultSet& set);

} // namespace Zel

#endif
