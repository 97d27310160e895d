/*
 * Holds one snapshot of the hybrid system: component locations, owned copies of variable values,
 * error covariances and, optionally, per-component location justifications. A state is created
 * from the model's current bindings, refreshed from them by saveFromSystemModel, and written back
 * into them by restoreToSystemModel and restoreAutonomousValues. The justification array is taken
 * from the model with getComponentJustification and handed back with putComponentJustification in
 * the destructor, so the model must outlive every state. Copy assignment first tries to overwrite
 * existing values in place and falls back to copy-and-swap. The validity checks compare the maps
 * and matrices against the model's variable partition.
 */
#include "model/HybridState.h"

#include <algorithm>

#include "model/Bindings.h"
#include "model/Component.h"
#include "model/Location.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "reasoning/ValueJustification.h"
#include "values/Value.h"

namespace VexoSystemModel {

using VexoJustification::LocationJustification;
using VexoMatrix::SquareMatrix;
using VexoValue::Value;

namespace {

constexpr double INITIAL_STATE_ERROR = 1e-8;

// Builds a diagonal covariance with INITIAL_STATE_ERROR on each diagonal entry; for example, order
// 3 gives a 3x3 matrix with 1e-8 at (0,0), (1,1) and (2,2). The off-diagonal entries are left as
// SquareMatrix(order) creates them.
SquareMatrix initialStateCovariance(std::uint64_t order) {
    SquareMatrix covariance(order);
    for (std::uint64_t i = 0; i < order; ++i) {
        covariance(i, i) = INITIAL_STATE_ERROR;
    }
    return covariance;
}

} // namespace

// Autonomous and output values are cloned from the model's bindings, while state values are
// adopted as given. Only the state covariance is seeded with the small diagonal error; the other
// matrices are just sized to their partition.
HybridState::HybridState(const SystemLocation& locations, const ValueMap& stateValues, const SystemModel& model,
                         bool justify)
    : m_locations(locations), m_justifications(justify ? model.getComponentJustification() : nullptr),
      m_autonomousCovariance(model.getVariablePartition().autonomous.size()),
      m_outputCovariance(model.getVariablePartition().outputs.size()),
      m_stateCovariance(initialStateCovariance(model.getVariablePartition().states.size())),
      m_stateCovarianceDerivative(model.getVariablePartition().states.size()), m_model(&model) {
    const VariablePartition& partition = model.getVariablePartition();
    cloneFromBindings(partition.autonomous, m_autonomousValues);
    cloneFromBindings(partition.outputs, m_outputValues);
    for (const auto& entry : stateValues) {
        m_stateValues[entry.first].reset(entry.second);
    }
    // A derivative value is cloned only when the state has a derivative variable that is currently
    // bound. Otherwise the state gets no derivative entry, and variableValueMapsValid(model) will
    // then reject this state.
    for (const auto& entry : stateValues) {
        const Variable* derivative = entry.first->getDerivative();
        const Value* current = derivative == nullptr ? nullptr : model.getBindings().get(*derivative);
        if (current != nullptr) {
            m_derivativeValues[derivative].reset(current->clone());
        }
    }
    // The array taken from the model is cleared so that no component starts with recorded
    // transitions.
    if (m_justifications != nullptr) {
        std::for_each(m_justifications, m_justifications + componentCount(),
                      [](LocationJustification& j) { j.clear(); });
    }
}

// The copy takes its own justification array from the model and copies the entries into it, so the
// two states never share one array. copyStateJustifications must run after copyValues, because it
// looks up each of other's state variables in this state's map.
HybridState::HybridState(const HybridState& other)
    : m_locations(other.m_locations),
      m_justifications(other.m_justifications == nullptr ? nullptr : other.m_model->getComponentJustification()),
      m_autonomousCovariance(other.m_autonomousCovariance), m_outputCovariance(other.m_outputCovariance),
      m_stateCovariance(other.m_stateCovariance), m_stateCovarianceDerivative(other.m_stateCovarianceDerivative),
      m_model(other.m_model) {
    if (m_justifications != nullptr) {
        std::copy(other.m_justifications, other.m_justifications + componentCount(), m_justifications);
    }
    copyValues(other.m_autonomousValues, m_autonomousValues);
    copyValues(other.m_outputValues, m_outputValues);
    copyValues(other.m_stateValues, m_stateValues);
    copyValues(other.m_derivativeValues, m_derivativeValues);
    copyValues(other.m_heldInputs, m_heldInputs);
    copyStateJustifications(other);
}

// If the in-place copy fails partway, the copy-and-swap replaces everything. The temporary's
// destructor then returns this state's old justification array to the model.
HybridState& HybridState::operator=(const HybridState& other) {
    if (this != &other && !assignInPlace(other)) {
        HybridState copy(other);
        swap(copy);
    }
    return *this;
}

// False when the two states differ in shape; what was copied before that is overwritten by the
// caller's full copy.
bool HybridState::assignInPlace(const HybridState& other) {
    // The checks stop at the first mismatch, but maps checked earlier may already have been
    // overwritten by then. That is harmless, because operator= follows a false result with a full
    // copy.
    if (m_model != other.m_model || (m_justifications == nullptr) != (other.m_justifications == nullptr) ||
        !copyValuesInPlace(other.m_autonomousValues, m_autonomousValues) ||
        !copyValuesInPlace(other.m_outputValues, m_outputValues) ||
        !copyValuesInPlace(other.m_stateValues, m_stateValues) ||
        !copyValuesInPlace(other.m_derivativeValues, m_derivativeValues) ||
        !copyValuesInPlace(other.m_heldInputs, m_heldInputs)) {
        return false;
    }
    // Locations, justifications and covariances are assigned only once every value map has been
    // copied, so a failed attempt leaves them untouched.
    m_locations = other.m_locations;
    if (m_justifications != nullptr) {
        std::copy(other.m_justifications, other.m_justifications + componentCount(), m_justifications);
    }
    m_autonomousCovariance = other.m_autonomousCovariance;
    m_outputCovariance = other.m_outputCovariance;
    m_stateCovariance = other.m_stateCovariance;
    m_stateCovarianceDerivative = other.m_stateCovarianceDerivative;
    copyStateJustifications(other);
    return true;
}

// Every state variable of other must already have a value here; otherwise operator[] would insert
// a null value and dereference it.
void HybridState::copyStateJustifications(const HybridState& other) {
    if (m_justifications == nullptr) {
        return;
    }
    for (const auto& entry : other.m_stateValues) {
        m_stateValues[entry.first]->getNonConstJustification() = entry.second->getJustification();
    }
}

// Hands the borrowed array back to the model, which is why a state must not outlive its model.
HybridState::~HybridState() {
    if (m_justifications != nullptr) {
        m_model->putComponentJustification(m_justifications);
    }
}

// Swapping the array pointers keeps each justification array with exactly one state, so each array
// is returned to the model once.
void HybridState::swap(HybridState& other) {
    m_locations.swap(other.m_locations);
    std::swap(m_justifications, other.m_justifications);
    m_autonomousValues.swap(other.m_autonomousValues);
    m_outputValues.swap(other.m_outputValues);
    m_stateValues.swap(other.m_stateValues);
    m_derivativeValues.swap(other.m_derivativeValues);
    m_heldInputs.swap(other.m_heldInputs);
    m_autonomousCovariance.swap(other.m_autonomousCovariance);
    m_outputCovariance.swap(other.m_outputCovariance);
    m_stateCovariance.swap(other.m_stateCovariance);
    m_stateCovarianceDerivative.swap(other.m_stateCovarianceDerivative);
    std::swap(m_model, other.m_model);
}

// Because `from` is iterated in key order, hinting at the end keeps insertion into an empty map
// cheap. A key already present in `to` keeps its old value, and the discarded clone is freed.
void HybridState::copyValues(const OwnedValueMap& from, OwnedValueMap& to) {
    for (const auto& entry : from) {
        to.emplace_hint(to.end(), entry.first, entry.second->clone());
    }
}

// Both maps must hold the same variables, each value able to take the other's in place.
bool HybridState::copyValuesInPlace(const OwnedValueMap& from, OwnedValueMap& to) {
    // Both maps are sorted by variable pointer, so walking them side by side pairs equal keys. For
    // example, {a,b} against {a,c} fails at the second pair. A value that cannot becomeCloneOf its
    // source also fails.
    if (from.size() != to.size()) {
        return false;
    }
    auto target = to.begin();
    for (auto source = from.begin(); source != from.end(); ++source, ++target) {
        if (source->first != target->first || !target->second->becomeCloneOf(*source->second)) {
            return false;
        }
    }
    return true;
}

// A variable with no current binding gets no entry.
void HybridState::cloneFromBindings(const std::vector<const Variable*>& variables, OwnedValueMap& to) const {
    for (const Variable* variable : variables) {
        if (const Value* current = m_model->getBindings().get(*variable)) {
            to[variable].reset(current->clone());
        }
    }
}

// This is also the length of the justification array, which is indexed by Component::getIndex.
unsigned long HybridState::componentCount() const { return m_model->getComponents().size(); }

namespace {

const Value* lookUp(const HybridState::OwnedValueMap& values, const Variable* variable) {
    auto found = values.find(variable);
    return found == values.end() ? nullptr : found->second.get();
}

} // namespace

const Value* HybridState::getValue(const Variable& stateVariable) const {
    return lookUp(m_stateValues, &stateVariable);
}

const Value* HybridState::getAutonomousValue(const Variable& variable) const {
    return lookUp(m_autonomousValues, &variable);
}

// Null when the variable has no derivative, or when no derivative value was stored for it.
const Value* HybridState::getDerivativeValue(const Variable& stateVariable) const {
    if (stateVariable.getDerivative() == nullptr) {
        return nullptr;
    }
    return lookUp(m_derivativeValues, stateVariable.getDerivative());
}

// The first report of an input creates its entry. Later reports reuse the stored value when it can
// take the new one in place, and otherwise replace it with a clone.
void HybridState::holdInput(const Variable& input, const Value& value) {
    std::unique_ptr<const Value>& held = m_heldInputs[&input];
    if (!held || !held->becomeCloneOf(value)) {
        held.reset(value.clone());
    }
}

void HybridState::setStateErrorCovariance(const SquareMatrix& covariance) { m_stateCovariance = covariance; }

void HybridState::setStateErrorCovarianceDerivative(const SquareMatrix& covariance) {
    m_stateCovarianceDerivative = covariance;
}

// Each swap replaces the matrix with a default-constructed one and frees its storage. The
// autonomous covariance is kept.
void HybridState::dropEstimatorCovariances() {
    SquareMatrix().swap(m_outputCovariance);
    SquareMatrix().swap(m_stateCovariance);
    SquareMatrix().swap(m_stateCovarianceDerivative);
}

const std::vector<const Component*>& HybridState::components() const { return m_model->getComponents(); }

// When justification is off, only the locations change. Otherwise each component that has a
// location rewrites its justification entry for that location.
void HybridState::setNextLocation(const SystemLocation& locations, bool justify) {
    m_locations = locations;
    if (!justify || m_justifications == nullptr) {
        return;
    }
    for (const Component* component : components()) {
        if (const Location* location = m_locations.getLocation(*component)) {
            component->setJustification(*location, m_justifications[component->getIndex()]);
        }
    }
}

void HybridState::updateJustification(double time, const FiredTransitions& fired) {
    if (m_justifications == nullptr) {
        return;
    }
    for (const Component* component : components()) {
        const Location* location = m_locations.getLocation(*component);
        if (location == nullptr) {
            continue;
        }
        auto found = fired.find(component);
        // A component with no fired transition is credited with its location's self transition. If
        // the location has none, nothing is recorded for that component.
        const Transition* taken = found != fired.end() ? found->second : location->getSelfTransition();
        if (taken != nullptr) {
            m_justifications[component->getIndex()].addTransition(time, *taken);
        }
    }
}

// Only variables already in the map are refreshed, and unbound ones keep their old value. A value
// is reused when it can take the binding's value in place, and is replaced by a clone otherwise.
void HybridState::saveValues(OwnedValueMap& values, const Bindings& bindings) {
    for (auto& entry : values) {
        const Value* current = bindings.get(*entry.first);
        if (current != nullptr && !entry.second->becomeCloneOf(*current)) {
            entry.second.reset(current->clone());
        }
    }
}

void HybridState::saveFromSystemModel(const Bindings& bindings) {
    saveValues(m_autonomousValues, bindings);
    saveValues(m_derivativeValues, bindings);
    saveValues(m_outputValues, bindings);
    saveValues(m_stateValues, bindings);
    if (m_justifications != nullptr) {
        // Runs after the state values have been saved, so the justification is carried on the
        // fresh values.
        carryJustifications(bindings);
    }
}

// A state variable's next value rests on what its value and its derivative rest on now, so a
// symptom seen through it later can be traced back to the mode assumptions of this step.
void HybridState::carryJustifications(const Bindings& bindings) {
    // For a state x with derivative dx, the saved justification becomes just(x) + just(dx). If x
    // is unbound, it keeps only dx's part, and if neither is bound it stays empty.
    for (const auto& entry : m_stateValues) {
        VexoJustification::ValueJustification& carried = entry.second->getNonConstJustification();
        carried.clear();
        if (const Value* current = bindings.get(*entry.first)) {
            carried = current->getJustification();
        }
        const Variable* derivative = entry.first->getDerivative();
        if (const Value* rate = derivative == nullptr ? nullptr : bindings.get(*derivative)) {
            carried += rate->getJustification();
        }
    }
}

// Inputs are commanded from outside: a saved state never overrides them, not even when a guard
// reads one and it is saved as an autonomous value.
void HybridState::restoreValues(const OwnedValueMap& values, const Bindings& bindings) {
    for (const auto& entry : values) {
        if (!entry.first->isInput()) {
            bindings.set(*entry.first, *entry.second);
        }
    }
}

// Only state values are written back; autonomous values need a separate call to
// restoreAutonomousValues.
void HybridState::restoreToSystemModel(const Bindings& bindings) const { restoreValues(m_stateValues, bindings); }

void HybridState::restoreAutonomousValues(const Bindings& bindings) const {
    restoreValues(m_autonomousValues, bindings);
}

bool HybridState::isValid(const SystemModel& model) const {
    return systemLocationValid(model) && variableValueMapsValid(model) && covarianceMatricesValid(model);
}

// A component without any locations needs no entry in the system location.
bool HybridState::systemLocationValid(const SystemModel& model) const {
    for (const Component* component : model.getComponents()) {
        if (!component->getLocations().empty() && !m_locations.hasLocation(*component)) {
            return false;
        }
    }
    return true;
}

namespace {

bool typed(const Variable* variable, const Value* value) {
    return variable != nullptr && value != nullptr && value->getType() == variable->getType();
}

// Equal sizes together with every listed variable being present mean the map has no extra keys.
// For example, values {a,b} against variables {a,c} fails at c.
bool holdsExactly(const HybridState::OwnedValueMap& values, const std::vector<const Variable*>& variables) {
    if (values.size() != variables.size()) {
        return false;
    }
    for (const Variable* variable : variables) {
        auto found = values.find(variable);
        if (found == values.end() || !typed(variable, found->second.get())) {
            return false;
        }
    }
    return true;
}

} // namespace

bool HybridState::variableValueMapsValid(const SystemModel& model) const {
    const VariablePartition& partition = model.getVariablePartition();
    if (!holdsExactly(m_autonomousValues, partition.autonomous) || !holdsExactly(m_outputValues, partition.outputs) ||
        !holdsExactly(m_stateValues, partition.states) || m_derivativeValues.size() != partition.states.size()) {
        return false;
    }
    for (const Variable* state : partition.states) {
        const Variable* derivative = state->getDerivative();
        // The derivative variable must be marked as a derivative, and its stored value must have
        // the derivative's type.
        if (derivative == nullptr || !derivative->isDerivative()) {
            return false;
        }
        if (!typed(derivative, lookUp(m_derivativeValues, derivative))) {
            return false;
        }
    }
    return true;
}

// Needs no model, so it can only check that every stored value matches its variable's type; held
// inputs are checked too.
bool HybridState::variableValueMapsValid() const {
    for (const OwnedValueMap* values :
         {&m_autonomousValues, &m_outputValues, &m_stateValues, &m_derivativeValues, &m_heldInputs}) {
        for (const auto& entry : *values) {
            if (!typed(entry.first, entry.second.get())) {
                return false;
            }
        }
    }
    return true;
}

bool HybridState::covarianceMatricesValid(const SystemModel& model) const {
    const VariablePartition& partition = model.getVariablePartition();
    auto hasOrder = [](const SquareMatrix& m, std::size_t n) { return m.rows() == n && m.columns() == n; };
    // The estimator's covariances are either all dropped or all of their full order.
    auto dropped = [](const SquareMatrix& m) { return m.rows() == 0 && m.columns() == 0; };
    // For example, with 2 outputs and 3 states, the estimator matrices must be 2x2, 3x3 and 3x3,
    // or all 0x0. The autonomous covariance must always have its full order.
    const bool estimator =
        (hasOrder(m_outputCovariance, partition.outputs.size()) &&
         hasOrder(m_stateCovariance, partition.states.size()) &&
         hasOrder(m_stateCovarianceDerivative, partition.states.size())) ||
        (dropped(m_outputCovariance) && dropped(m_stateCovariance) && dropped(m_stateCovarianceDerivative));
    return hasOrder(m_autonomousCovariance, partition.autonomous.size()) && estimator;
}

// Skips the checks that need a model; isValid covers those.
bool HybridState::invariant() const { return m_locations.invariant() && variableValueMapsValid(); }

} // namespace VexoSystemModel
