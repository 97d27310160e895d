#include "SystemModelDemolition.h"

#include "Domain.h"
#include "Location.h"

namespace VexoSystemModel_Impl {

void SystemModelDemolition::demolish() {
    m_entities.commands.destroy();
    m_entities.components.destroy();
    for (auto& entry : m_entities.locationConstraints) entry.second.destroy();
    m_entities.persistentConstraints.destroy();
    m_entities.transitions.destroy();
    m_entities.variables.destroy();
    m_entities.domains.destroy();
    clearModelEntityContainers();
}

void SystemModelDemolition::clearModelEntityContainers() { m_entities.locationConstraints.clear(); }

}  // namespace VexoSystemModel_Impl
