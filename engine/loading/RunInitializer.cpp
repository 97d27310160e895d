/*
 * Collects harness declarations for one SystemModel and turns them into a run's starting point.
 * Initial locations are kept per component index. Initial values are kept per state variable, with
 * a null entry meaning the value is still missing. Process and sensor noise live in maps keyed by
 * variable, and the noise setters also push each value onto the Variable itself. createCovariance
 * reads the noise maps into diagonal matrices. createHybridState checks that nothing is missing,
 * builds the state once, and then gives up ownership of the values.
 */
#include "loading/RunInitializer.h"

#include <algorithm>
#include <stdexcept>

#include "filters/SquareMatrix.h"
#include "loading/Parameters.h"
#include "model/Component.h"
#include "model/Covariance.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemLocation.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "model/VariablePartition.h"
#include "values/Tolerance.h"
#include "values/Value.h"

namespace VexoLoaders {

using VexoSystemModel::Variable;

RunInitializer::RunInitializer(VexoSystemModel::SystemModel& model)
    : m_model(model), m_initialLocations(model.getComponents().size(), nullptr) {
    // Every state variable gets a null value entry and TOLERANCE process noise. The keys of
    // m_initialValues are what isState treats as states.
    for (const Variable* state : model.getVariablePartition().states) {
        m_initialValues[state] = nullptr;
        m_processNoise[state] = VexoUtilities::TOLERANCE;
    }
}

RunInitializer::~RunInitializer() = default;

bool RunInitializer::isState(const Variable& variable) const { return m_initialValues.count(&variable) != 0; }

void RunInitializer::makeInput(const Variable& variable) {
    // The variable is flagged and also registered with the model, so both views agree.
    variable.makeInput();
    m_model.addInputVariable(variable);
}

void RunInitializer::makeOutput(const Variable& variable) {
    variable.makeOutput();
    m_model.addOutputVariable(variable);
    // Only the covariance entry: the variable keeps its own noise until one is given.
    m_sensorNoise.emplace(&variable, VexoUtilities::TOLERANCE);
}

void RunInitializer::setInitialLocation(const VexoSystemModel::Component& component,
                                        const VexoSystemModel::Location& location) {
    const auto& locations = component.getLocations();
    // Membership is checked by pointer identity against the component's own location list.
    if (std::find(locations.begin(), locations.end(), &location) == locations.end()) {
        throw std::runtime_error("The Location does not belong to the Component");
    }
    // at throws std::out_of_range if the component's index lies past the vector.
    m_initialLocations.at(component.getIndex()) = &location;
}

const VexoSystemModel::Location* RunInitializer::getInitialLocation(const VexoSystemModel::Component& component) const {
    // An index past the vector gives null instead of throwing.
    return component.getIndex() < m_initialLocations.size() ? m_initialLocations[component.getIndex()] : nullptr;
}

void RunInitializer::setInitialValue(const Variable& variable, const VexoValue::Value* value) {
    // The value is wrapped before the checks, so a throw below deletes it.
    std::unique_ptr<const VexoValue::Value> owned(value);
    if (!isState(variable)) {
        throw std::runtime_error("The Variable is not a state Variable");
    }
    if (value->getType() != variable.getType()) {
        throw std::runtime_error("The state Variable and Value have different types");
    }
    // This replaces any earlier value for the variable and deletes the old one.
    m_initialValues[&variable] = std::move(owned);
}

const VexoValue::Value* RunInitializer::getInitialValue(const Variable& variable) const {
    auto found = m_initialValues.find(&variable);
    return found != m_initialValues.end() ? found->second.get() : nullptr;
}

void RunInitializer::setProcessNoise(const Variable& variable, double noise) {
    if (!isState(variable)) {
        throw std::runtime_error("Can't set process noise for a non-state Variable");
    }
    // The negated test also refuses NaN, since NaN >= 0.0 is false.
    if (!(noise >= 0.0)) {
        throw std::runtime_error("Negative value for noise");
    }
    // The map feeds createCovariance, and the Variable keeps its own copy of the noise.
    m_processNoise[&variable] = noise;
    variable.setProcessNoise(noise);
}

double RunInitializer::getProcessNoise(const Variable& variable) const {
    auto found = m_processNoise.find(&variable);
    if (found == m_processNoise.end()) {
        throw std::runtime_error("The Variable is not a state Variable");
    }
    return found->second;
}

void RunInitializer::setSensorNoise(const Variable& variable, double noise) {
    if (!variable.isOutput()) {
        throw std::runtime_error("The Variable is not an output Variable");
    }
    if (!(noise >= 0.0)) {
        throw std::runtime_error("Negative value for noise");
    }
    m_sensorNoise[&variable] = noise;
    variable.setSensorNoise(noise);
}

double RunInitializer::getSensorNoise(const Variable& variable) const {
    auto found = m_sensorNoise.find(&variable);
    // Both tests are needed. A variable flagged as output without passing through makeOutput has
    // no map entry.
    if (!variable.isOutput() || found == m_sensorNoise.end()) {
        throw std::runtime_error("The Variable is not an output Variable");
    }
    return found->second;
}

bool RunInitializer::isInput(const Variable& variable) const { return variable.isInput(); }

bool RunInitializer::isOutput(const Variable& variable) const { return variable.isOutput(); }

bool RunInitializer::allStateVariablesInitialized() const { return missingInitialValue() == nullptr; }

bool RunInitializer::allComponentsInitialized() const { return missingInitialLocation() == nullptr; }

const Variable* RunInitializer::missingInitialValue() const {
    // std::map orders its keys by pointer value, so the variable reported is the one with the
    // lowest address, not the first one declared.
    for (const auto& entry : m_initialValues) {
        if (entry.second == nullptr) {
            return entry.first;
        }
    }
    return nullptr;
}

const VexoSystemModel::Component* RunInitializer::missingInitialLocation() const {
    for (const auto* component : m_model.getComponents()) {
        // A component with no locations needs no initial location.
        if (!component->getLocations().empty() && getInitialLocation(*component) == nullptr) {
            return component;
        }
    }
    return nullptr;
}

// Names the first item without an initial location or value, so the author knows which line to add.
std::string RunInitializer::describeMissing() const {
    const auto& names = VexoSystemModel::NameService::getInstance();
    if (const auto* component = missingInitialLocation()) {
        return "no initial location for Component '" + names.getName(*component) + "'";
    }
    if (const auto* variable = missingInitialValue()) {
        return "no initial value for StateVariable '" + names.getName(*variable) + "'";
    }
    return "";
}

namespace {

// Diagonal entry i is the noise of the i-th variable of the partition, the position the filters
// index it by; a variable the harness gave no noise has 0 there.
VexoMatrix::SquareMatrix diagonal(const std::vector<const Variable*>& variables,
                                  const std::map<const Variable*, double>& noises) {
    // Example: states {x, y} with only x given noise 0.1 give diag(0.1, 0).
    VexoMatrix::SquareMatrix matrix(variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) {
        const auto found = noises.find(variables[i]);
        matrix(i, i) = found == noises.end() ? 0.0 : found->second;
    }
    return matrix;
}

// Example: order 3 and scale 1e-8 give a 3×3 matrix with 1e-8 on the diagonal.
VexoMatrix::SquareMatrix scaledIdentity(std::size_t order, double scale) {
    VexoMatrix::SquareMatrix matrix(order);
    for (std::size_t i = 0; i < order; ++i) {
        matrix(i, i) = scale;
    }
    return matrix;
}

} // namespace

VexoSystemModel::Covariance* RunInitializer::createCovariance() const {
    const auto& partition = m_model.getVariablePartition();
    // Process noise fills the state block and sensor noise fills the output block. Each block
    // follows the partition's order.
    return new VexoSystemModel::Covariance(diagonal(partition.states, m_processNoise),
                                           diagonal(partition.outputs, m_sensorNoise));
}

VexoSystemModel::HybridState* RunInitializer::createHybridState() {
    // After a successful call the value map is empty, so this check passes. A second call
    // therefore reaches the next test and throws "Only one HybridState".
    if (!allComponentsInitialized() || !allStateVariablesInitialized()) {
        throw std::runtime_error("At least one initial location or value is missing: " + describeMissing());
    }
    if (m_hybridStateCreated) {
        throw std::runtime_error("Only one HybridState can be created.");
    }
    // SystemLocation receives the vector's raw array, ordered by component index.
    const VexoSystemModel::Location** locations = m_initialLocations.data();
    const VexoSystemModel::SystemLocation systemLocation(locations, m_model);
    VexoSystemModel::HybridState::ValueMap values;
    for (const auto& entry : m_initialValues) {
        // The map holds plain pointers. The unique_ptrs still own the values until the release
        // below.
        values[entry.first] = entry.second.get();
    }
    // Justification is turned on only when dependency graphs are off.
    const bool justify = !VexoParameters::Parameters::getInstance().isUsingDependencyGraphs();
    auto* state = new VexoSystemModel::HybridState(systemLocation, values, m_model, justify);
    const VexoParameters::Parameters& parameters = VexoParameters::Parameters::getInstance();
    if (parameters.getFilterType() != VexoParameters::KALMAN_FILTER) {
        state->dropEstimatorCovariances();
    } else {
        state->setStateErrorCovariance(
            scaledIdentity(m_model.getVariablePartition().states.size(), parameters.getKalmanInitialCovariance()));
    }
    // release gives up ownership without deleting, so this object no longer frees the values
    // passed to the state.
    for (auto& entry : m_initialValues) {
        entry.second.release();
    }
    m_initialValues.clear();
    m_hybridStateCreated = true;
    return state;
}

// This holds from the constructor onward, since the vector is never resized after it.
bool RunInitializer::invariant() const { return m_initialLocations.size() == m_model.getComponents().size(); }

} // namespace VexoLoaders
