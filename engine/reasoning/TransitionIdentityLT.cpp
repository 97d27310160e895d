#include "TransitionIdentityLT.h"

#include <algorithm>
#include <tuple>

#include "Component.h"
#include "Location.h"
#include "Transition.h"

namespace VexoReasoningEngine_Impl {

namespace {

using Rank = std::tuple<unsigned long, unsigned long, long>;

// Transitions outside the unguarded list (self and guarded ones) rank after every unguarded one of
// their location, among themselves by address; candidates only ever hold unguarded ones.
Rank rankOf(const VexoSystemModel::Transition& transition) {
    const VexoSystemModel::Location& from = transition.getFrom();
    const auto& unguarded = from.getUnguardedTransitions();
    const long place = std::find(unguarded.begin(), unguarded.end(), &transition) - unguarded.begin();
    return Rank(from.getComponent().getIndex(), from.getComponent().index(from), place);
}

} // namespace

bool TransitionIdentityLT::operator()(const VexoSystemModel::Transition* a,
                                      const VexoSystemModel::Transition* b) const {
    const Rank rankA = rankOf(*a);
    const Rank rankB = rankOf(*b);
    if (rankA != rankB)
        return rankA < rankB;
    return a < b;
}

} // namespace VexoReasoningEngine_Impl
