#pragma once

#include "loading/ModelEntityCreator.h"

namespace VexoLoaders {
class SymbolTable;
}

namespace VexoLoaders_Impl {

class ConstraintCreator : public ModelEntityCreator {
public:
    explicit ConstraintCreator(VexoSystemModel::SystemModel& model)
        : ModelEntityCreator("anonymous", model), m_model(model) {}

    // An empty location name means the default location (none at top level: a
    // persistent constraint).
    const VexoSystemModel::Constraint*
    createConstraint(const std::string& expressionText, const std::string& locationName,
                     const VexoSystemModel::Component* component, const VexoSystemModel::Location* defaultLocation,
                     const VexoLoaders::SymbolTable& symbolTable, const std::string& assignmentText);

private:
    VexoSystemModel::SystemModel& m_model;
};

} // namespace VexoLoaders_Impl
