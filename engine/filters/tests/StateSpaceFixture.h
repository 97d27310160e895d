/*
 * Extends the solver fixture with a Pump component that has On and Off locations. It adds helpers
 * to declare inputs and outputs, constrain per location, build a hybrid state in one location, and
 * build telemetry. step runs a filter once for a nominal candidate, the way the reasoner would.
 * The remaining helpers read results back out of the bindings or a state as plain doubles, using
 * NaN for unknown.
 */
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filters/Filter.h"
#include "filters/tests/SolverFixture.h"
#include "loading/Telemetry.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/SystemLocation.h"
#include "model/Variable.h"
#include "reasoning/Candidate.h"

// A pump that is on or off, with real variables and constraints declared by text, driven one time
// step at a time through the filter base as the reasoner would.
class StateSpaceFixture : public SolverFixture {
protected:
    using Filter = VexoFilters::Filter;
    using HybridState = VexoSystemModel::HybridState;
    using Telemetry = VexoScenarioManager::Telemetry;
    using Readings = std::vector<std::pair<const char*, double>>;

    // The Pump component must be created before its locations, which name it as their owner.
    StateSpaceFixture() {
        loader->createComponent("Pump", nullptr);
        on = loader->createLocation("On", "Pump");
        off = loader->createLocation("Off", "Pump");
    }

    // Each name is declared as a non-state real variable, marked as an input, and registered with
    // the model, in that order.
    void inputs(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            declare({name});
            variable(name).makeInput();
            model->addInputVariable(variable(name));
        }
    }
    void outputs(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            declare({name});
            variable(name).makeOutput();
            model->addOutputVariable(variable(name));
        }
    }
    const VexoSystemModel::Constraint* constrainIn(const char* location, const std::string& text) {
        return loader->createConstraint(text, location, "false");
    }

    // The system location holds just this one location. Initial values are allocated with new and
    // passed in through the value map.
    HybridState stateIn(const VexoSystemModel::Location* where, const Readings& values) {
        const VexoSystemModel::Location* map[1] = {where};
        HybridState::ValueMap initial;
        for (const auto& entry : values) {
            initial[&variable(entry.first)] = new VexoValue::RealValue(entry.second, nullptr, true);
        }
        return HybridState(VexoSystemModel::SystemLocation(map, *model), initial, *model, false);
    }

    // Input and observed-output readings are reported as known real values, allocated with new.
    std::unique_ptr<Telemetry> telemetry(const Readings& inputValues, const Readings& observed = {}) {
        auto reported = std::make_unique<Telemetry>();
        for (const auto& entry : inputValues) {
            reported->reportInputVariableValue(variable(entry.first),
                                               new VexoValue::RealValue(entry.second, nullptr, true));
        }
        for (const auto& entry : observed) {
            reported->reportOutputVariableValue(variable(entry.first),
                                                new VexoValue::RealValue(entry.second, nullptr, true));
        }
        return reported;
    }

    // One step of the nominal candidate; returns the failed constraint.
    const VexoSystemModel::Constraint* step(Filter& filter, double time, double dt, HybridState& state,
                                            const Telemetry& now, const Telemetry* previous = nullptr) {
        // The candidate has no entries, a zero value, and the state passed in. A fresh ResetMap is
        // used each step, so no resets carry over between steps.
        VexoCandidate::Candidate nominal({}, 0.0, state);
        VexoFilters::ResetMap resets;
        bool applied = false;
        // When no previous telemetry is given, the current telemetry stands in for it. The
        // expectation also requires every call to report that the step was applied.
        const auto* failed = filter.simulateOneStep(nominal, time, dt, state, now, previous ? *previous : now, false,
                                                    resets, model->getBindings(), applied);
        EXPECT_TRUE(applied);
        return failed;
    }

    // Assumes the variable is bound to a real value; the cast is not checked.
    const VexoValue::RealValue& bound(const char* name) {
        return static_cast<const VexoValue::RealValue&>(*model->getBindings().get(variable(name)));
    }
    // The bound magnitude, NaN when unknown.
    double valueOf(const char* name) {
        const VexoValue::RealValue& value = bound(name);
        return value.isKnown() ? value.getMagnitude() : std::nan("");
    }
    // The value must be non-null and real; neither is checked.
    static double magnitude(const VexoValue::Value* value) {
        return static_cast<const VexoValue::RealValue*>(value)->getMagnitude();
    }

    const VexoSystemModel::Location* on = nullptr;
    const VexoSystemModel::Location* off = nullptr;
};
