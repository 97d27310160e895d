/*
 * Demolishes a model by clearing its entity store in one call.
 */
#include "model/SystemModelDemolition.h"

#include "model/Location.h"
#include "values/Domain.h"

namespace VexoSystemModel_Impl {

void SystemModelDemolition::demolish() { m_entities.clear(); }

} // namespace VexoSystemModel_Impl
