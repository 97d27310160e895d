#pragma once

#include <map>
#include <memory>
#include <vector>

#include "filters/SquareMatrix.h"
#include "model/SystemLocation.h"
#include "reasoning/LocationJustification.h"

namespace VexoValue {
class Value;
}

namespace VexoSystemModel {

class Bindings;
class Component;
class SystemModel;
class Transition;
class Variable;

// Snapshot of the system at one time: locations, the values of state, derivative, autonomous and
// output variables, the inputs last reported, the estimators' error covariances and, when justifying, why each
// component is in its location.
class HybridState {
public:
    using ValueMap = std::map<const Variable*, const VexoValue::Value*>;
    using OwnedValueMap = std::map<const Variable*, std::unique_ptr<const VexoValue::Value>>;
    using FiredTransitions = std::map<const Component*, const Transition*>;

    // Takes ownership of the values of `stateValues`.
    HybridState(const SystemLocation& locations, const ValueMap& stateValues, const SystemModel& model, bool justify);
    HybridState(const HybridState& other);
    // Reuses this state's values when both hold the same variables, so that a state kept as scratch
    // space takes another's content without fresh memory.
    HybridState& operator=(const HybridState& other);
    ~HybridState();
    void swap(HybridState& other);

    const SystemLocation& getLocations() const { return m_locations; }
    SystemLocation& getLocations() { return m_locations; }
    const VexoValue::Value* getValue(const Variable& stateVariable) const;
    const VexoValue::Value* getAutonomousValue(const Variable& variable) const;
    const VexoValue::Value* getDerivativeValue(const Variable& stateVariable) const;
    const OwnedValueMap& getOutputValues() const { return m_outputValues; }
    const OwnedValueMap& getStateValues() const { return m_stateValues; }
    const OwnedValueMap& getAutonomousValues() const { return m_autonomousValues; }
    const OwnedValueMap& getDerivativeValues() const { return m_derivativeValues; }
    // The last reported value of each input reported so far on the way to this state.
    const OwnedValueMap& getHeldInputs() const { return m_heldInputs; }
    void holdInput(const Variable& input, const VexoValue::Value& value);
    // Null when the state was created without justification.
    const VexoJustification::LocationJustification* getLocationJustifications() const { return m_justifications; }

    const VexoMatrix::SquareMatrix& getAutonomousErrorCovariance() const { return m_autonomousCovariance; }
    const VexoMatrix::SquareMatrix& getOutputErrorCovariance() const { return m_outputCovariance; }
    const VexoMatrix::SquareMatrix& getStateErrorCovariance() const { return m_stateCovariance; }
    const VexoMatrix::SquareMatrix& getStateErrorCovarianceDerivative() const { return m_stateCovarianceDerivative; }
    void setStateErrorCovariance(const VexoMatrix::SquareMatrix& covariance);
    void setStateErrorCovarianceDerivative(const VexoMatrix::SquareMatrix& covariance);
    // Empties the output and state error covariances, which only the Kalman filter reads, so that
    // the states of the other filters, and every copy made of them, carry none.
    void dropEstimatorCovariances();

    const std::vector<const Component*>& components() const;
    void setNextLocation(const SystemLocation& locations, bool justify);
    void updateJustification(double time, const FiredTransitions& fired);
    void saveFromSystemModel(const Bindings& bindings);
    void restoreToSystemModel(const Bindings& bindings) const;
    void restoreAutonomousValues(const Bindings& bindings) const;

    bool isValid(const SystemModel& model) const;
    bool systemLocationValid(const SystemModel& model) const;
    bool variableValueMapsValid(const SystemModel& model) const;
    bool variableValueMapsValid() const;
    bool covarianceMatricesValid(const SystemModel& model) const;
    bool invariant() const;

private:
    static void copyValues(const OwnedValueMap& from, OwnedValueMap& to);
    static bool copyValuesInPlace(const OwnedValueMap& from, OwnedValueMap& to);
    bool assignInPlace(const HybridState& other);
    void copyStateJustifications(const HybridState& other);
    static void saveValues(OwnedValueMap& values, const Bindings& bindings);
    static void restoreValues(const OwnedValueMap& values, const Bindings& bindings);
    void cloneFromBindings(const std::vector<const Variable*>& variables, OwnedValueMap& to) const;
    void carryJustifications(const Bindings& bindings);
    unsigned long componentCount() const;

    SystemLocation m_locations;
    VexoJustification::LocationJustification* m_justifications;
    OwnedValueMap m_autonomousValues;
    OwnedValueMap m_outputValues;
    OwnedValueMap m_stateValues;
    OwnedValueMap m_derivativeValues;
    OwnedValueMap m_heldInputs;
    VexoMatrix::SquareMatrix m_autonomousCovariance;
    VexoMatrix::SquareMatrix m_outputCovariance;
    VexoMatrix::SquareMatrix m_stateCovariance;
    VexoMatrix::SquareMatrix m_stateCovarianceDerivative;
    const SystemModel* m_model;
};

} // namespace VexoSystemModel
