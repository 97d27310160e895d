/*
 * The fixture builds a small two-component model by hand through the model factory and names every
 * part through the name service. Its CandidateManager and CandidateGenerator work over that model.
 * The helpers put candidates in chosen modes at chosen times, or seed and test the generator's
 * nominal candidate. They also render candidates and conflicts as text sets, so a test can compare
 * them without depending on order. The Parameters singleton and the Timeout are reset at both
 * construction and destruction, so one test's settings do not reach the next.
 */
#pragma once

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "loading/Parameters.h"
#include "loading/Scenario.h"
#include "model/Component.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/Transition.h"
#include "reasoning/Candidate.h"
#include "reasoning/CandidateGenerator.h"
#include "reasoning/CandidateManager.h"
#include "testing/ModelFixture.h"
#include "values/Timeout.h"

// Two components with nothing but their modes and the variables they fix:
//   Valve (index 0): open, closed, stuck; open->closed 0.5, open->stuck 0.1, open->leaking 0.05,
//                    closed->open 0.5. flow := 1 when open, 0 when closed or stuck.
//   Pump  (index 1): off, on, broken; off->on 0.5, off->broken 0.1, on->broken 0.1. pressure := 2 when on.
// Persistent: reading := flow, gauge := pressure. The scenario holds the times 0 to 5.
class GenerationFixture : public ModelFixture {
protected:
    using Candidate = VexoCandidate::Candidate;
    using Location = VexoSystemModel::Location;
    using Transition = VexoSystemModel::Transition;
    using LazyCandidateGenerator = VexoReasoningEngine_Impl::LazyCandidateGenerator;
    using Parameters = VexoParameters::Parameters;

    GenerationFixture() {
        // Settings left by an earlier test are cleared before anything reads them.
        Parameters::destroy();
        VexoUtilities::Timeout::reset();
        const VexoSystemModel::Component* valve = component("Valve", 0);
        open = location(*valve, "Valve.open");
        closed = location(*valve, "Valve.closed");
        stuck = location(*valve, "Valve.stuck");
        leaking = location(*valve, "Valve.leaking");
        // Each transition gets the probability listed in the class comment, with no guard.
        close = factory->createTransition(*open, *closed, 0.5, {}, nullptr);
        jam = factory->createTransition(*open, *stuck, 0.1, {}, nullptr);
        leak = factory->createTransition(*open, *leaking, 0.05, {}, nullptr);
        reopen = factory->createTransition(*closed, *open, 0.5, {}, nullptr);
        const VexoSystemModel::Component* pump = component("Pump", 1);
        off = location(*pump, "Pump.off");
        on = location(*pump, "Pump.on");
        broken = location(*pump, "Pump.broken");
        start = factory->createTransition(*off, *on, 0.5, {}, nullptr);
        breakOff = factory->createTransition(*off, *broken, 0.1, {}, nullptr);
        breakOn = factory->createTransition(*on, *broken, 0.1, {}, nullptr);

        const VexoSystemModel::Variable& flow = real("flow");
        const VexoSystemModel::Variable& pressure = real("pressure");
        reading = &real("reading");
        gauge = &real("gauge");
        // Each assign fixes a variable's value in one location only; the leaking and off modes fix
        // nothing.
        assign(flow, 1, open);
        assign(flow, 0, closed);
        assign(flow, 0, stuck);
        assign(pressure, 2, on);
        // These two constraints are bound to no location, and they are kept so tests can refer to
        // them.
        readingCheck = factory->createConstraint(op(Code::EQUAL, v(*reading), v(flow)), false, nullptr, true);
        gaugeCheck = factory->createConstraint(op(Code::EQUAL, v(*gauge), v(pressure)), false, nullptr, true);
        // The loop adds 1, 2, 3, 4 and 5; sums of 1.0 are exact in double, so 5.0 is reached
        // exactly and not skipped.
        for (double time = 1.0; time <= 5.0; time += 1.0) {
            scenario.assureTime(time);
        }
    }

    ~GenerationFixture() override {
        // The manager is reset while the parameters still exist, and the singletons are cleared
        // after it.
        manager.reset();
        Parameters::destroy();
        VexoUtilities::Timeout::reset();
    }

    Parameters& parameters() { return Parameters::getInstance(); }

    VexoSystemModel::HybridState stateIn(const Location* valve, const Location* pump) const {
        // Slots follow the component indices given in the constructor: valve at 0, pump at 1.
        const Location* map[2] = {valve, pump};
        return VexoSystemModel::HybridState(VexoSystemModel::SystemLocation(map, *model), {}, *model, false);
    }

    // A candidate whose history holds the given times, all in the given locations.
    std::unique_ptr<Candidate> candidate(const Candidate::TransitionMap& transitions, const std::vector<double>& times,
                                         const Location* valve = nullptr, const Location* pump = nullptr) const {
        // times must not be empty, because the candidate starts at times.front(); for example,
        // candidate({}, {0, 1, 2}) starts at 0 and is updated at 0, 1 and 2 in open/off, or in the
        // given modes.
        const VexoSystemModel::HybridState state = stateIn(valve ? valve : open, pump ? pump : off);
        auto made = std::make_unique<Candidate>(transitions, times.front(), state);
        for (double time : times) {
            made->updateHybridState(time, state, bindings());
        }
        return made;
    }

    // The nominal candidate, current, tested through the given times.
    Candidate& nominalTestedThrough(const std::vector<double>& times) {
        // The generator gets a heap copy of the open/off state before it creates the nominal
        // candidate, which is then taken as the manager's first current candidate.
        generator.setInitialHybridState(new VexoSystemModel::HybridState(stateIn(open, off)));
        generator.createNominalCandidate();
        Candidate& nominal = **manager.getCurrentCandidates().begin();
        for (double time : times) {
            nominal.updateHybridState(time, stateIn(open, off), bindings());
        }
        return nominal;
    }

    static std::string text(const Candidate& candidate) {
        std::ostringstream out;
        candidate.print(out);
        return out.str();
    }
    // A null pointer is rendered as "none", so expectations can compare an absent candidate as
    // text.
    static std::string text(const Candidate* candidate) { return candidate ? text(*candidate) : "none"; }

    std::set<std::string> texts(const VexoReasoningEngine_Impl::CandidateManager::CandidateSet& candidates) const {
        std::set<std::string> found;
        for (const auto& held : candidates) {
            // A set ignores order and merges candidates that print alike.
            found.insert(text(*held));
        }
        return found;
    }

    // The conflict as "time:source->destination" texts.
    std::set<std::string> conflictTexts() {
        std::set<std::string> found;
        for (const auto& change : generator.getConflictSet()) {
            std::ostringstream out;
            // A conflict change at time 1 from open to stuck reads "1:Valve.open->Valve.stuck".
            out << change.first << ":" << names().getName(change.second->getFrom()) << "->"
                << names().getName(change.second->getTo());
            found.insert(out.str());
        }
        return found;
    }

    // Filled in by the constructor; null until it runs.
    const Location* open = nullptr;
    const Location* closed = nullptr;
    const Location* stuck = nullptr;
    const Location* leaking = nullptr;
    const Location* off = nullptr;
    const Location* on = nullptr;
    const Location* broken = nullptr;
    const Transition* close = nullptr;
    const Transition* jam = nullptr;
    const Transition* leak = nullptr;
    const Transition* reopen = nullptr;
    const Transition* start = nullptr;
    const Transition* breakOff = nullptr;
    const Transition* breakOn = nullptr;
    const VexoSystemModel::Variable* reading = nullptr;
    const VexoSystemModel::Variable* gauge = nullptr;
    const VexoSystemModel::Constraint* readingCheck = nullptr;
    const VexoSystemModel::Constraint* gaugeCheck = nullptr;

    // Members are initialised in declaration order: timeout before the manager that takes it, and
    // the manager before the generator, so reordering would hand them unbuilt objects.
    VexoScenarioManager::Scenario scenario;
    VexoUtilities::Timeout timeout;
    VexoReasoningEngine_Impl::CandidateManager manager{timeout};
    VexoReasoningEngine::CandidateGenerator generator{manager, *model};

private:
    // The index must match the slot stateIn uses for this component.
    const VexoSystemModel::Component* component(const char* name, unsigned long index) {
        const VexoSystemModel::Component* made = factory->createComponent(index, nullptr);
        names().nameComponent(name, *made);
        return made;
    }
    const Location* location(const VexoSystemModel::Component& owner, const char* name) {
        const Location* made = factory->createLocation(owner);
        names().nameLocation(name, *made);
        return made;
    }
    void assign(const VexoSystemModel::Variable& target, double value, const Location* where) {
        // The value is constrained to hold only in the location `where`.
        factory->createConstraint(op(Code::EQUAL, v(target), c(value)), false, where, true);
    }
};
