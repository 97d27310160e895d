/*
 * Declares the model that owns every entity of a loaded hybrid system through ModelEntities and
 * hands out read-only views of its lists. Entities are added once through the add calls, which
 * take ownership and return the stored pointer. The const pool calls lend per-component arrays;
 * the pools are mutable, so holders of a const model, such as SystemLocation, can borrow arrays
 * and return them.
 */
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "model/Covariance.h"
#include "model/Location.h"
#include "model/ModelEntities.h"
#include "model/SystemLocation.h"
#include "model/VariablePartition.h"
#include "values/ArrayPool.h"

namespace VexoJustification {
class LocationJustification;
}

namespace VexoSystemModel {

class Bindings;

// A loaded hybrid system: owns every entity, the bindings that carry all working values, the
// variable partition and the noise covariance.
class SystemModel {
public:
    using CommandList = std::vector<const Command*>;
    using ComponentList = std::vector<const Component*>;
    using ConstraintList = std::vector<const Constraint*>;
    using DomainList = std::vector<const VexoValue::Domain*>;
    using TransitionList = std::vector<const Transition*>;
    using VariableList = std::vector<const Variable*>;
    using LocationArray = const Location**;
    using JustificationArray = VexoJustification::LocationJustification*;

    // Starting capacity of each array pool; the invariant requires both pools to keep at least
    // this many slots.
    static constexpr unsigned POOL_SLOTS = 32;

    SystemModel();
    ~SystemModel();
    SystemModel(const SystemModel&) = delete;
    SystemModel& operator=(const SystemModel&) = delete;

    // Views over the owning lists, in creation order; they grow as entities are added.
    const CommandList& getCommands() const { return m_entities->commands.view(); }
    const ComponentList& getComponents() const { return m_entities->components.view(); }
    const DomainList& getDomains() const { return m_entities->domains.view(); }
    const VariableList& getVariables() const { return m_entities->variables.view(); }
    const TransitionList& getTransitions() const { return m_entities->transitions.view(); }
    const ConstraintList& getConstraints() const { return m_entities->persistentConstraints.view(); }
    // Returns a shared empty list for a location without constraints.
    const ConstraintList& getConstraints(const Location& location) const;
    void getLocationConstraints(const SystemLocation& locations, ConstraintList& out) const;
    void getAllConstraints(ConstraintList& out) const;
    const VariablePartition& getVariablePartition() const { return *m_partition; }
    const Covariance& getCovariance() const { return *m_covariance; }
    const Bindings& getBindings() const { return *m_bindings; }
    Bindings& getBindings() { return *m_bindings; }

    // Registration: the factory files every entity it creates here, handing over ownership.
    const Command* addCommand(std::unique_ptr<const Command> command);
    const Component* addComponent(std::unique_ptr<const Component> component);
    const VexoValue::Domain* addDomain(std::unique_ptr<const VexoValue::Domain> domain);
    void addLocation(const Location& location);
    const Transition* addTransition(std::unique_ptr<const Transition> transition);
    // With isState set, the variable also joins the state list of the partition.
    const Variable* addVariable(std::unique_ptr<const Variable> variable, bool isState);
    const Constraint* addLocationConstraint(std::unique_ptr<const Constraint> constraint, const Location& location);
    const Constraint* addPersistentConstraint(std::unique_ptr<const Constraint> constraint);

    // Each call adds the variable once to its partition list, ignoring repeats.
    void addInputVariable(const Variable& variable);
    void addStateVariable(const Variable& variable);
    void addOutputVariable(const Variable& variable);
    void addAutonomousVariable(const Variable& variable);

    // Takes ownership of the covariance.
    void setCovariance(const Covariance* covariance);
    bool isPristine() const;
    bool areContainersEmpty() const;
    // Empties the model and the name service for a new load, while keeping this object and the
    // name service instance.
    void reset();

    // Pooled arrays, one entry per component; a pool serves one loaded model only.
    LocationArray getComponentLocationMap() const;
    void putComponentLocationMap(LocationArray array) const;
    JustificationArray getComponentJustification() const;
    void putComponentJustification(JustificationArray array) const;
    void drainPool() const;
    void drainCJPool() const;

    // Linear search by address.
    static bool findVariable(const Variable& variable, const VariableList& list);
    bool invariant() const;

private:
    static void addUnique(VariableList& list, const Variable& variable);
    void demolish();

    std::unique_ptr<VexoSystemModel_Impl::ModelEntities> m_entities;
    std::unique_ptr<VariablePartition> m_partition;
    std::unique_ptr<const Covariance> m_covariance;
    std::unique_ptr<Bindings> m_bindings;
    // Mutable so the const get and put calls can lend arrays and take them back.
    mutable VexoUtilities::ArrayPool<const Location*> m_locationPool;
    mutable VexoUtilities::ArrayPool<VexoJustification::LocationJustification> m_justificationPool;
};

std::ostream& operator<<(std::ostream& out, const SystemModel& model);

} // namespace VexoSystemModel
