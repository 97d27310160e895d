#include "ModelEntities.h"

#include "Domain.h"

namespace VexoSystemModel_Impl {

bool ModelEntities::empty() const {
    return commands.empty() && components.empty() && domains.empty() && locationConstraints.empty() &&
           persistentConstraints.empty() && transitions.empty() && variables.empty();
}

}  // namespace VexoSystemModel_Impl
