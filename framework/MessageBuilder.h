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
    // An INTEGER token carries its number as 64 two's-complement bits; values
    // keep the low 32 bits of it, as a 32-bit integer would.
    static std::unique_ptr<const Value> integerValue(std::uint64_t bits);
    static double realFromInteger(std::uint64_t bits);
    static std::int64_t signedFromInteger(std::uint64_t bits);

    // The k-th candidate in the set's order before any change gets the k-th
    // weight and is re-inserted, so the set stays ordered.
    static void applyWeights(CandidateSet& candidates, const std::vector<double>& weights);

    static ZelData* withSource(ZelData* record, std::string&& source);
};

}  // namespace Zel

#endif
