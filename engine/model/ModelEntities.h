#pragma once

#include <map>

#include "model/Command.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/EntityList.h"
#include "model/Transition.h"
#include "model/Variable.h"

namespace VexoValue {
class Domain;
}

namespace VexoSystemModel_Impl {

// Every entity of a loaded model, owned here and listed in creation order.
struct ModelEntities {
    using Location = VexoSystemModel::Location;
    using ConstraintList = EntityList<VexoSystemModel::Constraint>;

    EntityList<VexoSystemModel::Command> commands;
    EntityList<VexoSystemModel::Component> components;
    EntityList<VexoValue::Domain> domains;
    // Keyed by location identity: any stable order serves.
    std::map<const Location*, ConstraintList> locationConstraints;
    ConstraintList persistentConstraints;
    EntityList<VexoSystemModel::Transition> transitions;
    EntityList<VexoSystemModel::Variable> variables;

    bool empty() const;
    // Empties all seven lists. The lists own their entities, so emptying one frees what it holds;
    // the order is that of demolition, domains last, as values built on a domain hand their
    // arrays back to it.
    void clear();
    bool invariant() const { return true; }
};

} // namespace VexoSystemModel_Impl
