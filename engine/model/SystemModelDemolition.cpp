#include "SystemModelDemolition.h"

#include "Domain.h"
#include "Location.h"

namespace VexoSystemModel_Impl {

void SystemModelDemolition::demolish() { m_entities.clear(); }

} // namespace VexoSystemModel_Impl
