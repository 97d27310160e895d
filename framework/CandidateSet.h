/*
 * Declares the candidate collection as an OrderedSet of Candidate, inheriting its constructors,
 * with a stream operator.
 */
#ifndef ZEL_CANDIDATESET_H
#define ZEL_CANDIDATESET_H

#include "Candidate.h"
#include "OrderedSet.h"

namespace Zel {

class CandidateSet : public OrderedSet<Candidate> {
public:
    using OrderedSet<Candidate>::OrderedSet;
};

std::ostream& operator<<(std::ostream& out, const CandidateSet& set);

} // namespace Zel

#endif
