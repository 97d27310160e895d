#pragma once

namespace VexoSystemModel {
class Component;
class Location;
class Variable;
} // namespace VexoSystemModel

namespace VexoLoaders {

// The component, location and variable that the next declarations belong to.
class ModelContext {
public:
    const VexoSystemModel::Component* getCurrentComponent() const { return m_component; }
    const VexoSystemModel::Location* getCurrentLocation() const { return m_location; }
    const VexoSystemModel::Variable* getCurrentVariable() const { return m_variable; }

    void setCurrentComponent(const VexoSystemModel::Component* component) { m_component = component; }
    void setCurrentLocation(const VexoSystemModel::Location* location) { m_location = location; }
    void setCurrentVariable(const VexoSystemModel::Variable* variable) { m_variable = variable; }

    // The enclosing component becomes current; a location never outlives its component.
    void endComponent();
    void endLocation() { m_location = nullptr; }
    void endVariable() { m_variable = nullptr; }

    bool invariant() const { return true; }

private:
    const VexoSystemModel::Component* m_component = nullptr;
    const VexoSystemModel::Location* m_location = nullptr;
    const VexoSystemModel::Variable* m_variable = nullptr;
};

} // namespace VexoLoaders
