#ifndef ZEL_MESSAGEBUILDER_H
#define ZEL_MESSAGEBUILDER_H

#include "CandidateSet.h"
#include "OwnedValueMap.h"
#include "ZelData.h"

#include <cstdint>
#include <vector>

namespace Zel {

// The work of the message reader's grammar actions, kept out of the grammar file.
class MessageBuilder {
public:
    // An INTEGER token read two ways: as a long, held at the long's limits when
    // out of range, for values, reals and lengths; and as unsigned 64 bits,
    // negative numbers wrapped, so that profiling figures keep their full range.
    struct Integer {
        long value;
        std::uint64_t bits;
    };
    static Integer integer(const char* text);

    // Values keep the low 32 bits of the long, as a 32-bit integer would.
    static std::unique_ptr<const Value> integerValue(const Integer& integer);
    static double realFromInteger(const Integer& integer);
    static std::int64_t signedFromInteger(const Integer& integer);

    // The k-th candidate in the set's order before any change gets the k-th
    // weight and is re-inserted, so the set stays ordered.
    static void applyWeights(CandidateSet& candidates, const std::vector<double>& weights);

    static ZelData* withSource(ZelData* record, std::string&& source);
};

} // namespace Zel

#endif
