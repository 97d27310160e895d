/*
 * Ranks each transition by indices the model gives it rather than by its address: the source
 * component's index, the source location's index within that component, then the transition's
 * place among the source location's unguarded list followed by its guarded list. Ranks compare
 * lexicographically through std::tuple's operator<.
 */
#include "reasoning/TransitionIdentityLT.h"

#include <algorithm>
#include <tuple>

#include "model/Component.h"
#include "model/Location.h"
#include "model/Transition.h"

namespace VexoReasoningEngine_Impl {

namespace {

using Rank = std::tuple<unsigned long, unsigned long, long>;

// Yields the list's size when the transition is not in it, which rankOf reads as "not found".
long placeIn(const VexoSystemModel::Location::TransitionList& list, const VexoSystemModel::Transition& transition) {
    return std::find(list.begin(), list.end(), &transition) - list.begin();
}

// Every transition leaving a location has its own place there: the unguarded ones first, then the
// guarded ones, then the self-transition.
Rank rankOf(const VexoSystemModel::Transition& transition) {
    const VexoSystemModel::Location& from = transition.getFrom();
    const auto& unguarded = from.getUnguardedTransitions();
    const auto& guarded = from.getGuardedTransitions();
    long place = placeIn(unguarded, transition);
    // Example: with 3 unguarded transitions and this one at guarded index 1, place is 3 + 1 = 4. A
    // transition in neither list ranks unguarded.size() + guarded.size(), after every listed one.
    if (place == static_cast<long>(unguarded.size())) {
        place += placeIn(guarded, transition);
    }
    return Rank(from.getComponent().getIndex(), from.getComponent().index(from), place);
}

} // namespace

bool TransitionIdentityLT::operator()(const VexoSystemModel::Transition* a,
                                      const VexoSystemModel::Transition* b) const {
    return rankOf(*a) < rankOf(*b);
}

} // namespace VexoReasoningEngine_Impl
