#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VexoSystemModel {
class Component;
class Covariance;
class HybridState;
class Location;
class SystemModel;
class Variable;
} // namespace VexoSystemModel

namespace VexoValue {
class Value;
}

namespace VexoLoaders {

// Collects the harness declarations and produces what a run starts from: the
// noise covariance and the initial hybrid state.
class RunInitializer {
public:
    explicit RunInitializer(VexoSystemModel::SystemModel& model);
    ~RunInitializer();
    RunInitializer(const RunInitializer&) = delete;
    RunInitializer& operator=(const RunInitializer&) = delete;

    void makeInput(const VexoSystemModel::Variable& variable);
    // An output keeps the sensor noise it already has.
    void makeOutput(const VexoSystemModel::Variable& variable);
    void setInitialLocation(const VexoSystemModel::Component& component, const VexoSystemModel::Location& location);
    const VexoSystemModel::Location* getInitialLocation(const VexoSystemModel::Component& component) const;
    // Takes ownership of the value, also when it is refused.
    void setInitialValue(const VexoSystemModel::Variable& variable, const VexoValue::Value* value);
    const VexoValue::Value* getInitialValue(const VexoSystemModel::Variable& variable) const;
    void setProcessNoise(const VexoSystemModel::Variable& variable, double noise);
    double getProcessNoise(const VexoSystemModel::Variable& variable) const;
    void setSensorNoise(const VexoSystemModel::Variable& variable, double noise);
    double getSensorNoise(const VexoSystemModel::Variable& variable) const;
    bool isInput(const VexoSystemModel::Variable& variable) const;
    bool isOutput(const VexoSystemModel::Variable& variable) const;
    bool allStateVariablesInitialized() const;
    bool allComponentsInitialized() const;

    // Both results are owned by the caller.
    VexoSystemModel::Covariance* createCovariance() const;
    VexoSystemModel::HybridState* createHybridState();

    bool invariant() const;

private:
    using ValueMap = std::map<const VexoSystemModel::Variable*, std::unique_ptr<const VexoValue::Value>>;
    using NoiseMap = std::map<const VexoSystemModel::Variable*, double>;

    bool isState(const VexoSystemModel::Variable& variable) const;
    const VexoSystemModel::Variable* missingInitialValue() const;
    const VexoSystemModel::Component* missingInitialLocation() const;
    std::string describeMissing() const;

    VexoSystemModel::SystemModel& m_model;
    std::vector<const VexoSystemModel::Location*> m_initialLocations;
    ValueMap m_initialValues;
    NoiseMap m_processNoise;
    NoiseMap m_sensorNoise;
    bool m_hybridStateCreated = false;
};

} // namespace VexoLoaders
