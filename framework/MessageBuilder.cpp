/*
 * Helpers for the message reader's grammar actions: reading an integer token two ways, converting
 * it to value kinds, giving weights to candidates and tagging records with their source.
 */
#include "MessageBuilder.h"

#include "IntegerValue.h"

#include <cerrno>
#include <cstdlib>

namespace Zel {

MessageBuilder::Integer MessageBuilder::integer(const char* text) {
    // strtol sets errno only on failure, so errno is cleared first to tell an overflow from a
    // stale error.
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    // For "-1", strtol succeeds and the cast gives bits with all 64 set. For 18446744073709551615,
    // strtol stops at LONG_MAX with ERANGE, and strtoull supplies the full value.
    std::uint64_t bits = errno == ERANGE ? std::strtoull(text, nullptr, 10) : static_cast<std::uint64_t>(value);
    return Integer{value, bits};
}

std::unique_ptr<const Value> MessageBuilder::integerValue(const Integer& integer) {
    // With a 64-bit long, a value of 4294967297 (2^32 + 1) keeps its low 32 bits and becomes 1.
    return std::make_unique<IntegerValue>(static_cast<std::int32_t>(static_cast<std::uint32_t>(integer.value)));
}

double MessageBuilder::realFromInteger(const Integer& integer) { return static_cast<double>(integer.value); }

std::int64_t MessageBuilder::signedFromInteger(const Integer& integer) { return integer.value; }

void MessageBuilder::applyWeights(CandidateSet& candidates, const std::vector<double>& weights) {
    std::vector<CandidateSet::iterator> order;
    for (auto it = candidates.begin(); it != candidates.end() && order.size() < weights.size(); ++it) {
        order.push_back(it);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        // The iterators are gathered first because a changed weight can move a node to a later
        // position, where a single pass would reach it again. extract and re-insert leave the
        // other gathered iterators valid.
        auto node = candidates.extract(order[k]);
        node.value().setWeight(weights[k]);
        candidates.insert(std::move(node));
    }
}

ZelData* MessageBuilder::withSource(ZelData* record, std::string&& source) {
    // Returns the same record, so the call can wrap a newly built record in one expression.
    record->source = std::move(source);
    return record;
}

} // namespace Zel
