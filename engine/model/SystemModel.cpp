/*
 * Owns a loaded model's entities and passes each added command, variable, constraint and
 * transition guard to the bindings as it is filed. Construction registers the model with the name
 * service. Reset and the destructor tear down in a fixed order: bindings, names, entities with the
 * variable partition, then both array pools. Constraints are read back per location, for a system
 * location, or all at once, and the two pools lend arrays sized by the current component count and
 * take them back.
 */
#include "model/SystemModel.h"

#include <algorithm>

#include "model/Bindings.h"
#include "model/DomainPrinting.h"
#include "model/NameService.h"
#include "model/SystemModelDemolition.h"
#include "values/Domain.h"

namespace VexoSystemModel {

using VexoJustification::LocationJustification;

SystemModel::SystemModel()
    : m_entities(std::make_unique<VexoSystemModel_Impl::ModelEntities>()),
      m_partition(std::make_unique<VariablePartition>()), m_covariance(std::make_unique<const Covariance>()),
      m_bindings(std::make_unique<Bindings>()), m_locationPool(POOL_SLOTS), m_justificationPool(POOL_SLOTS) {
    // Later variable value lookups through the name service reach this model's bindings.
    NameService::getInstance().setSystemModel(this);
}

// Named constants may be enumeration values that hand their arrays back to a domain, so the
// name service lets go of them before the domains are demolished.
SystemModel::~SystemModel() {
    // Bindings are cleared before demolish frees the entities they were given.
    m_bindings->clear();
    NameService::destroy();
    demolish();
    drainPool();
    drainCJPool();
}

// Unlike the destructor, this keeps the name service instance, emptied and still pointing at this
// model, and puts in a fresh empty covariance.
void SystemModel::reset() {
    m_bindings->clear();
    NameService::getInstance().reset();
    demolish();
    m_covariance = std::make_unique<const Covariance>();
    drainPool();
    drainCJPool();
}

void SystemModel::demolish() {
    VexoSystemModel_Impl::SystemModelDemolition(*m_entities).demolish();
    // The partition only lists variables, so it is cleared alongside the entities that own them.
    m_partition->clear();
}

const SystemModel::ConstraintList& SystemModel::getConstraints(const Location& location) const {
    // Locations with no entry share this empty list; the returned reference stays valid only until
    // that location's list changes.
    static const ConstraintList none;
    auto found = m_entities->locationConstraints.find(&location);
    return found == m_entities->locationConstraints.end() ? none : found->second.view();
}

void SystemModel::getLocationConstraints(const SystemLocation& locations, ConstraintList& out) const {
    // Appends without clearing out; components with no current location are skipped.
    for (unsigned long i = 0; i < locations.size(); ++i) {
        const Location* location = locations.getLocations()[i];
        if (location == nullptr) {
            continue;
        }
        const ConstraintList& constraints = getConstraints(*location);
        out.insert(out.end(), constraints.begin(), constraints.end());
    }
}

void SystemModel::getAllConstraints(ConstraintList& out) const {
    // Persistent constraints come first, then location lists in address order, which can differ
    // from run to run.
    const ConstraintList& persistent = getConstraints();
    out.insert(out.end(), persistent.begin(), persistent.end());
    for (const auto& entry : m_entities->locationConstraints) {
        out.insert(out.end(), entry.second.view().begin(), entry.second.view().end());
    }
}

const Command* SystemModel::addCommand(std::unique_ptr<const Command> command) {
    const Command* added = m_entities->commands.add(std::move(command));
    // Every command is given to the bindings as soon as it is filed.
    m_bindings->add(*added);
    return added;
}

const Component* SystemModel::addComponent(std::unique_ptr<const Component> component) {
    return m_entities->components.add(std::move(component));
}

const VexoValue::Domain* SystemModel::addDomain(std::unique_ptr<const VexoValue::Domain> domain) {
    return m_entities->domains.add(std::move(domain));
}

// Creates the location's list if it is missing; on a location already listed, it also empties the
// list, freeing its constraints.
void SystemModel::addLocation(const Location& location) { m_entities->locationConstraints[&location].destroy(); }

const Transition* SystemModel::addTransition(std::unique_ptr<const Transition> transition) {
    const Transition* added = m_entities->transitions.add(std::move(transition));
    // Only a transition with a guard adds anything to the bindings.
    if (added->getGuard() != nullptr) {
        m_bindings->add(*added->getGuard());
    }
    return added;
}

const Variable* SystemModel::addVariable(std::unique_ptr<const Variable> variable, bool isState) {
    const Variable* added = m_entities->variables.add(std::move(variable));
    // State variables also go into the partition before they are bound.
    if (isState) {
        addStateVariable(*added);
    }
    m_bindings->add(*added);
    return added;
}

const Constraint* SystemModel::addLocationConstraint(std::unique_ptr<const Constraint> constraint,
                                                     const Location& location) {
    const Constraint* added = m_entities->locationConstraints[&location].add(std::move(constraint));
    m_bindings->add(*added);
    return added;
}

const Constraint* SystemModel::addPersistentConstraint(std::unique_ptr<const Constraint> constraint) {
    const Constraint* added = m_entities->persistentConstraints.add(std::move(constraint));
    m_bindings->add(*added);
    return added;
}

void SystemModel::addUnique(VariableList& list, const Variable& variable) {
    // The linear scan keeps each partition list free of repeats, in first-added order.
    if (!findVariable(variable, list)) {
        list.push_back(&variable);
    }
}

void SystemModel::addInputVariable(const Variable& variable) { addUnique(m_partition->inputs, variable); }
void SystemModel::addStateVariable(const Variable& variable) { addUnique(m_partition->states, variable); }
void SystemModel::addOutputVariable(const Variable& variable) { addUnique(m_partition->outputs, variable); }
void SystemModel::addAutonomousVariable(const Variable& variable) { addUnique(m_partition->autonomous, variable); }

// Replacing deletes the previous covariance; the pointer must not be null, since getCovariance and
// isPristine dereference it.
void SystemModel::setCovariance(const Covariance* covariance) { m_covariance.reset(covariance); }

bool SystemModel::isPristine() const {
    // Also depends on the process-wide name service being empty.
    return m_bindings->empty() && areContainersEmpty() && m_covariance->empty() && NameService::getInstance().empty();
}

bool SystemModel::areContainersEmpty() const { return m_entities->empty() && m_partition->empty(); }

SystemModel::LocationArray SystemModel::getComponentLocationMap() const {
    // Entries are not cleared here; a SystemLocation overwrites all of them on construction.
    return m_locationPool.get(getComponents().size());
}

void SystemModel::putComponentLocationMap(LocationArray array) const { m_locationPool.put(array); }

// Recycled entries are cleared, which keeps their storage for the next user.
SystemModel::JustificationArray SystemModel::getComponentJustification() const {
    const std::size_t count = getComponents().size();
    JustificationArray array = m_justificationPool.get(count);
    // Each of the count entries is cleared before the array is handed out.
    std::for_each(array, array + count, [](LocationJustification& j) { j.clear(); });
    return array;
}

void SystemModel::putComponentJustification(JustificationArray array) const { m_justificationPool.put(array); }

void SystemModel::drainPool() const { m_locationPool.drain(); }

void SystemModel::drainCJPool() const { m_justificationPool.drain(); }

bool SystemModel::findVariable(const Variable& variable, const VariableList& list) {
    return std::find(list.begin(), list.end(), &variable) != list.end();
}

bool SystemModel::invariant() const {
    // A pool capacity below the starting slot count breaks the invariant.
    return m_entities && m_partition && m_covariance && m_bindings && m_locationPool.capacity() >= POOL_SLOTS &&
           m_justificationPool.capacity() >= POOL_SLOTS;
}

namespace {

template <class List>
void printEach(std::ostream& out, const char* heading, const List& list) {
    out << heading << '\n';
    // Each entity is printed through its own stream operator; locations and location constraints
    // are not printed.
    for (const auto* entity : list) {
        out << *entity;
    }
}

} // namespace

std::ostream& operator<<(std::ostream& out, const SystemModel& model) {
    printEach(out, "Commands...", model.getCommands());
    printEach(out, "Components...", model.getComponents());
    printEach(out, "Persistent Constraints...", model.getConstraints());
    printEach(out, "Domains...", model.getDomains());
    printEach(out, "Transitions...", model.getTransitions());
    printEach(out, "Variables...", model.getVariables());
    return out;
}

} // namespace VexoSystemModel
