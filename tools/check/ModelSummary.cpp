/*
 * Prints a short text account of a loaded model, the harness parameters and a scenario, plus
 * warnings about accepted input the engine makes poor use of. Every name comes from the
 * NameService singleton, and printHarness and printScenarioWarnings also read the Parameters
 * singleton, so both must be set up before printing. printModel runs the component, variable,
 * constraint and transition printers in that order and ends with the command count. The scenario
 * printers walk its entries, each pairing a time with that time's commands and input and output
 * values.
 */
#include "tools/check/ModelSummary.h"

#include <map>
#include <string>
#include <vector>

#include "loading/Parameters.h"
#include "loading/Scenario.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "model/Variable.h"
#include "model/VariablePartition.h"
#include "values/DomainType.h"
#include "values/ExpressionNode.h"

namespace {

const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

// When there is no dot, rfind gives npos and npos + 1 wraps to 0, so the whole name is kept;
// "pump.on" gives "on".
std::string unqualified(const std::string& name) { return name.substr(name.rfind('.') + 1); }

// Takes any sized range of pointers that NameService can name and prints, for example, "  state
// (2): x y".
template <class List>
void printNames(std::ostream& out, const char* label, const List& variables) {
    out << "  " << label << " (" << variables.size() << "):";
    for (const auto* variable : variables) {
        out << " " << names().getName(*variable);
    }
    out << "\n";
}

std::string transitionText(const VexoSystemModel::Transition& transition) {
    return "transition " + names().getName(transition.getFrom()) + " -> " + names().getName(transition.getTo());
}

std::string expressionText(const VexoSystemModel::Constraint& constraint) {
    return constraint.getExpression()->toString(true);
}

// UNBOUNDED is printed as the word instead of its numeric value.
std::string countText(VexoParameters::Parameters::Count count) {
    return count == VexoParameters::Parameters::UNBOUNDED ? "UNBOUNDED" : std::to_string(count);
}

} // namespace

void ModelSummary::printModel(std::ostream& out) const {
    printComponents(out);
    printVariables(out);
    printConstraints(out);
    printTransitions(out);
    out << "Commands: " << m_model.getCommands().size() << "\n";
}

void ModelSummary::printComponents(std::ostream& out) const {
    out << "Components: " << m_model.getComponents().size() << "\n";
    for (const auto* component : m_model.getComponents()) {
        out << "  " << names().getName(*component) << ":";
        for (const auto* location : component->getLocations()) {
            out << " " << unqualified(names().getName(*location));
        }
        out << "\n";
    }
}

void ModelSummary::printVariables(std::ostream& out) const {
    // The std::map keeps kinds sorted by type name, so the counts list in the same order on every
    // run.
    std::map<std::string, unsigned> kinds;
    unsigned derivatives = 0;
    for (const auto* variable : m_model.getVariables()) {
        ++kinds[VexoValue::domainTypeName(variable->getType())];
        derivatives += variable->isDerivative() ? 1 : 0;
    }
    out << "Variables: " << m_model.getVariables().size() << " (";
    const char* separator = "";
    for (const auto& kind : kinds) {
        out << separator << kind.second << " " << kind.first;
        separator = ", ";
    }
    // For example, "Variables: 4 (1 Boolean, 3 Real; 1 derivative)", with the type names as
    // domainTypeName spells them.
    out << "; " << derivatives << " derivative)\n";
    const auto& partition = m_model.getVariablePartition();
    printNames(out, "state", partition.states);
    printNames(out, "autonomous", partition.autonomous);
}

void ModelSummary::printConstraints(std::ostream& out) const {
    VexoSystemModel::SystemModel::ConstraintList all;
    // all receives every constraint; whatever it holds beyond getConstraints() is counted as
    // located in locations.
    m_model.getAllConstraints(all);
    out << "Constraints: " << all.size() << " (" << m_model.getConstraints().size() << " persistent, "
        << all.size() - m_model.getConstraints().size() << " in locations)\n";
}

void ModelSummary::printTransitions(std::ostream& out) const {
    unsigned guarded = 0;
    unsigned self = 0;
    for (const auto* transition : m_model.getTransitions()) {
        // A guarded transition counts as guarded even when it is a self transition. Only an
        // unguarded one is checked against its source's self transition, which is excluded from
        // the declared count.
        if (transition->getGuard() != nullptr) {
            ++guarded;
        } else if (transition->getFrom().getSelfTransition() == transition) {
            ++self;
        }
    }
    const auto total = m_model.getTransitions().size();
    // For example, 10 transitions with 3 guarded and 2 self print "8 declared (3 guarded, 5
    // unguarded), 2 self".
    out << "Transitions: " << total - self << " declared (" << guarded << " guarded, " << total - self - guarded
        << " unguarded), " << self << " self\n";
}

void ModelSummary::printHarness(std::ostream& out) const {
    const auto& partition = m_model.getVariablePartition();
    printNames(out, "inputs", partition.inputs);
    printNames(out, "outputs", partition.outputs);
    const auto& p = VexoParameters::Parameters::getInstance();
    using P = VexoParameters::Parameters;
    // Collects one text per setting that differs from its default. The three flags that have no
    // default constant are listed only when they are set.
    std::vector<std::string> changed;
    if (p.getFilterType() != P::DEFAULT_FILTER_TYPE) {
        changed.push_back("filter type " + std::to_string(p.getFilterType()));
    }
    if (p.getMaximumCandidateCount() != P::DEFAULT_MAXIMUM_CANDIDATE_COUNT) {
        changed.push_back("maximum candidate count " + countText(p.getMaximumCandidateCount()));
    }
    if (p.getMaximumCandidatesToTry() != P::DEFAULT_MAXIMUM_CANDIDATES_TO_TRY) {
        changed.push_back("maximum candidates to try " + countText(p.getMaximumCandidatesToTry()));
    }
    if (p.getMaximumCandidateGenerationTime() != P::DEFAULT_MAXIMUM_CANDIDATE_GENERATION_TIME) {
        changed.push_back("maximum generation time " + countText(p.getMaximumCandidateGenerationTime()));
    }
    if (p.getHistoryTime() != P::DEFAULT_HISTORY_TIME) {
        changed.push_back("history time " + std::to_string(p.getHistoryTime()));
    }
    if (p.getMaximumCandidateSize() != P::DEFAULT_MAXIMUM_CANDIDATE_SIZE) {
        changed.push_back("maximum candidate size " + countText(p.getMaximumCandidateSize()));
    }
    if (p.getMinimumCandidateProbability() != P::DEFAULT_MINIMUM_CANDIDATE_PROBABILITY) {
        changed.push_back("minimum candidate probability " + std::to_string(p.getMinimumCandidateProbability()));
    }
    if (p.isUsingDependencyGraphs() != P::DEFAULT_USING_DEPENDENCY_GRAPHS) {
        changed.push_back("dependency graphs off");
    }
    if (p.getIntegratorType() != P::DEFAULT_INTEGRATOR_TYPE) {
        changed.push_back("integrator " + std::to_string(p.getIntegratorType()));
    }
    if (p.getNoiseType() != P::DEFAULT_NOISE_TYPE) {
        changed.push_back("noise model " +
                          std::string(p.getNoiseType() == VexoParameters::CONSTANT_NOISE ? "constant" : "percentage"));
    }
    if (p.getNumberOfSamples() != P::DEFAULT_NUMBER_OF_SAMPLES) {
        changed.push_back("samples " + countText(p.getNumberOfSamples()));
    }
    if (p.getTransitionType() != P::DEFAULT_TRANSITION_TYPE) {
        changed.push_back("transition type " + std::to_string(p.getTransitionType()));
    }
    if (p.isTestNewerCandidatesFirst()) {
        changed.push_back("newer candidates first");
    }
    if (p.isGenerateUniqueCandidates()) {
        changed.push_back("unique candidates");
    }
    if (p.isOnsetInterval()) {
        changed.push_back("every onset time");
    }
    if (p.getNumberOfConsistencyChecks() != P::DEFAULT_NUMBER_CONSISTENCY_CHECKS) {
        changed.push_back("consistency checks " + countText(p.getNumberOfConsistencyChecks()));
    }
    if (p.getBacktrackingCommandCount() != P::DEFAULT_BACKTRACKING_COMMAND_COUNT) {
        changed.push_back("commands to backtrack across " + countText(p.getBacktrackingCommandCount()));
    }
    if (p.getBacktrackingLocationCount() != P::DEFAULT_BACKTRACKING_LOCATION_COUNT) {
        changed.push_back("location changes to backtrack across " + countText(p.getBacktrackingLocationCount()));
    }
    if (p.getMissingInputs() != P::DEFAULT_MISSING_INPUTS) {
        changed.push_back("missing inputs unknown");
    }
    if (p.getNumberOfPotentialCandidateToGenerate() != P::DEFAULT_POTENTIAL_CANDIDATES) {
        changed.push_back("potential candidates " + countText(p.getNumberOfPotentialCandidateToGenerate()));
    }
    // The separator starts as a space so the first entry follows the colon; with nothing changed
    // the line is "  parameters changed (0):".
    out << "  parameters changed (" << changed.size() << "):";
    const char* separator = " ";
    for (const auto& text : changed) {
        out << separator << text;
        separator = ", ";
    }
    out << "\n";
}

void ModelSummary::printScenario(std::ostream& out, const VexoScenarioManager::Scenario& scenario) const {
    unsigned commands = 0;
    unsigned observations = 0;
    out << "  " << scenario.size() << " times:";
    // Commands are summed per time, and observations count both input and output values at that
    // time.
    for (const auto& entry : scenario) {
        out << " " << entry.first;
        commands += entry.second->getCommands().size();
        observations += entry.second->getInputValues().size() + entry.second->getOutputValues().size();
    }
    out << "\n  " << commands << " commands, " << observations << " observations\n";
}

// A bare Real variable as a guard is no condition, and a reset of a variable without a derivative is not kept.
void ModelSummary::printModelWarnings(std::ostream& out) const {
    for (const auto* transition : m_model.getTransitions()) {
        const auto* guard = transition->getGuard();
        // The warning needs all of these: the guard's expression is a lone variable, the guard
        // uses exactly one variable, and that variable is of REAL type.
        if (guard != nullptr && guard->getExpression()->isVariable() && guard->getVariables().size() == 1 &&
            (*guard->getVariables().begin())->getType() == VexoValue::REAL) {
            out << "  Warning: " << transitionText(*transition) << ": its guard '" << expressionText(*guard)
                << "' is a Real variable, not a condition (write a comparison such as " << expressionText(*guard)
                << ">=1)\n";
        }
        for (const auto& reset : transition->getResets()) {
            // A reset target without a derivative gets the warning, once per such reset.
            if (reset.first->getDerivative() == nullptr) {
                out << "  Warning: " << transitionText(*transition) << " resets '" << names().getName(*reset.first)
                    << "', which is not a state variable: the value does not last\n";
            }
        }
    }
}

void ModelSummary::printScenarioWarnings(std::ostream& out, const VexoScenarioManager::Scenario& scenario) const {
    for (const auto* input : m_model.getVariablePartition().inputs) {
        std::size_t missing = 0;
        std::size_t observed = 0;
        double first = 0.0;
        // Only times that give some reading can miss an input.
        for (const auto& entry : scenario) {
            const auto& inputs = entry.second->getInputValues();
            // A time with neither inputs nor outputs is skipped and is not counted in observed.
            if (inputs.empty() && entry.second->getOutputValues().empty()) {
                continue;
            }
            ++observed;
            // The post-increment is zero only on the first miss, so first keeps the earliest
            // missing time. An input absent at times 2 and 5 of 6 readings reports "2 of 6 ...
            // (first at 2)".
            if (inputs.count(input) == 0 && missing++ == 0) {
                first = entry.first;
            }
        }
        if (missing > 0) {
            out << "  Warning: input '" << names().getName(*input) << "' has no value at " << missing << " of "
                << observed << " times with readings (first at " << first << ")\n";
        }
    }
    const auto& parameters = VexoParameters::Parameters::getInstance();
    // Warns only for unlimited history with more than LONG_SCENARIO_TIMES entries; exactly 100
    // gives no warning.
    if (parameters.getHistoryTime() == VexoParameters::Parameters::UNLIMITED_HISTORY &&
        scenario.size() > LONG_SCENARIO_TIMES) {
        out << "  Warning: historyTime is unbounded over " << scenario.size()
            << " times: each step may search back to the start; set historyTime (seconds)\n";
    }
}
