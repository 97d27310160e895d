#include "MessageBuilder.h"

#include "IntegerValue.h"

namespace Zel {

std::unique_ptr<const Value> MessageBuilder::integerValue(std::uint64_t bits) {
    return std::make_unique<IntegerValue>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
}

double MessageBuilder::realFromInteger(std::uint64_t bits) { return static_cast<double>(signedFromInteger(bits)); }

std::int64_t MessageBuilder::signedFromInteger(std::uint64_t bits) { return static_cast<std::int64_t>(bits); }

void MessageBuilder::applyWeights(CandidateSet& candidates, const std::vector<double>& weights) {
    std::vector<CandidateSet::iterator> order;
    for (auto it = candidates.begin(); it != candidates.end() && order.size() < weights.size(); ++it) {
        order.push_back(it);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        auto node = candidates.extract(order[k]);
        node.value().setWeight(weights[k]);
        candidates.insert(std::move(node));
    }
}

ZelData* MessageBuilder::withSource(ZelData* record, std::string&& source) {
    record->source = std::move(source);
    return record;
}

}  // namespace Zel
