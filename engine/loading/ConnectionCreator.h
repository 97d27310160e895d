#pragma once

#include "loading/ModelEntityCreator.h"

namespace VexoLoaders_Impl {

// Builds the equality of two port variables.
class ConnectionCreator : public ModelEntityCreator {
public:
    // Throws std::runtime_error when a variable is missing or the two do not match.
    ConnectionCreator(const std::string& leftName, const std::string& rightName, VexoSystemModel::SystemModel& model,
                      bool assignment);

    const VexoSystemModel::Constraint* createConnection();

private:
    const VexoSystemModel::Variable* findVariable(const std::string& name) const;
    void checkMatch() const;

    std::string m_leftName;
    std::string m_rightName;
    const VexoSystemModel::Variable* m_left;
    const VexoSystemModel::Variable* m_right;
    bool m_assignment;
};

} // namespace VexoLoaders_Impl
