/*
 * Declares the creator that turns one variable declaration into a named model variable. Its
 * private steps do the domain lookup, the type checks, the factory call and the derivative naming.
 */
#pragma once

#include "loading/ModelEntityCreator.h"

namespace VexoValue {
class Domain;
}

namespace VexoLoaders_Impl {

class VariableCreator : public ModelEntityCreator {
public:
    // The name given here is what every later step reads back through getName.
    VariableCreator(const std::string& name, VexoSystemModel::SystemModel& model) : ModelEntityCreator(name, model) {}

    // The domain is searched from `component` outwards, then as written.
    const VexoSystemModel::Variable* createVariable(const std::string& typeText, const std::string& domainName,
                                                    bool isState, const VexoSystemModel::Component* component);

private:
    // Returns null for an empty name and throws when no scope holds the domain.
    const VexoValue::Domain* findDomain(const std::string& domainName,
                                        const VexoSystemModel::Component* component) const;
    const VexoSystemModel::Variable* instantiateVariable(const std::string& typeText, const VexoValue::Domain* domain,
                                                         bool isState);
    void handleStateVariable(const VexoSystemModel::Variable& variable);
    std::string domainName(const VexoValue::Domain& domain) const;
};

} // namespace VexoLoaders_Impl
