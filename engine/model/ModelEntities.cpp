/*
 * Reports whether a model holds no entities, and empties every list: each location's constraint
 * list goes before the map that keys them, and domains go last.
 */
#include "model/ModelEntities.h"

#include "values/Domain.h"

namespace VexoSystemModel_Impl {

bool ModelEntities::empty() const {
    // A location registered with no constraints still leaves a map entry, so that location alone
    // makes this false.
    return commands.empty() && components.empty() && domains.empty() && locationConstraints.empty() &&
           persistentConstraints.empty() && transitions.empty() && variables.empty();
}

void ModelEntities::clear() {
    commands.destroy();
    components.destroy();
    for (auto& entry : locationConstraints) {
        entry.second.destroy();
    }
    locationConstraints.clear();
    persistentConstraints.destroy();
    transitions.destroy();
    variables.destroy();
    domains.destroy();
}

} // namespace VexoSystemModel_Impl
