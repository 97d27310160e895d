/*
 * The fixture keeps one engine in m_engine, and every helper below it uses that engine, so
 * loadFiles or loadTexts must succeed before a scenario is reported, stepped or inspected. The
 * data moves in a fixed order: the reader fills m_model and m_state, startEngine passes the state
 * to a new engine, reportScenario queues a scenario's entries with it, and stepThrough makes it
 * reason at each time. The candidate helpers then read the manager's current candidates back as
 * pointers or name lists, and the engine's trace text builds up in m_trace.
 */
#pragma once

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "loading/Scenario.h"
#include "loading/Telemetry.h"
#include "loading/VASReader.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "reasoning/Candidate.h"
#include "reasoning/ReasoningEngine.h"
#include "testing/LoadingFixture.h"
#include "values/Value.h"

// Loads a model and a harness (from files or texts), hands the initial state to a reasoning
// engine, reports a scenario's commands and observations to it and steps it at each scenario time.
class DiagnosisFixture : public LoadingFixture {
protected:
    using Candidate = VexoCandidate::Candidate;

    void TearDown() override {
        // The engine was built over *m_model, so it is released before the base fixture's teardown
        // runs.
        m_engine.reset();
        LoadingFixture::TearDown();
    }

    static std::string dataPath(const std::string& relative) {
        // Without ZEL_TEST_DATA the path is relative: dataPath("models/tank.vam") gives
        // "data/models/tank.vam".
        const char* root = std::getenv("ZEL_TEST_DATA");
        return std::string(root != nullptr ? root : "data") + "/" + relative;
    }

    // Starts the engine over the loaded model; "" or the reader's message.
    std::string loadFiles(const std::string& model, const std::string& harness, bool pauseAfterFailure = false) {
        if (!m_reader.readModel(*m_model, model)) {
            return m_reader.getErrorMessage();
        }
        // initializeModel hands back a pointer that m_state takes over; a null pointer means the
        // harness failed to load.
        m_state.reset(m_reader.initializeModel(*m_model, harness));
        if (!m_state) {
            return m_reader.getErrorMessage();
        }
        startEngine(pauseAfterFailure);
        return "";
    }

    std::string loadTexts(const std::string& model, const std::string& harness, bool pauseAfterFailure = false) {
        // The texts are written to files with the model and harness suffixes and then loaded the
        // same way as real files.
        return loadFiles(writeFile(model, ".vam"), writeFile(harness, ".vah"), pauseAfterFailure);
    }

    void startEngine(bool pauseAfterFailure) {
        m_engine = std::make_unique<VexoReasoningEngine::ReasoningEngine>(*m_model, pauseAfterFailure);
        // The trace stream is attached before the initial state is handed over, so what the engine
        // traces from then on lands in m_trace.
        m_engine->setTraceStream(m_trace);
        m_engine->setInitialHybridState(m_state.release());
    }

    // Reports everything a scenario text holds through the engine's own report operations and
    // returns its times in order.
    std::vector<double> reportScenario(std::istream& input) {
        VexoScenarioManager::Scenario read;
        // The whole scenario is read into `read` before anything is reported, so each time's
        // entries are grouped under that time.
        read.reset();
        VexoReaders_Impl::VASReader reader(input, read);
        while (reader.hasMoreTelemetry()) {
            reader.getTelemetry(1e9);
        }
        std::vector<double> times;
        for (const auto& entry : read) {
            const double t = entry.first;
            times.push_back(t);
            // Within one time, commands are reported first, then input and output observations.
            for (const auto* command : entry.second->getCommands()) {
                m_engine->reportCommand(t, *command);
            }
            for (const auto& value : entry.second->getInputValues()) {
                m_engine->reportObservation(t, *value.first, *value.second);
            }
            for (const auto& value : entry.second->getOutputValues()) {
                m_engine->reportObservation(t, *value.first, *value.second);
            }
            for (const auto& value : entry.second->getStateValues()) {
                // State values are not observations: they reset the engine's state at that time.
                m_engine->resetState(t, *value.first, *value.second);
            }
        }
        return times;
    }

    std::vector<double> reportScenarioFile(const std::string& path) {
        std::ifstream input(path);
        // A failed open is only an expectation, so the test goes on with an empty stream and gets
        // no times.
        EXPECT_TRUE(input.good()) << path;
        return reportScenario(input);
    }

    std::vector<double> reportScenarioText(const std::string& text) {
        std::istringstream input(text);
        return reportScenario(input);
    }

    void stepThrough(const std::vector<double>& times) {
        // Times are stepped in the order given; the scenario must already have been reported.
        for (const double t : times) {
            m_engine->step(t);
        }
    }

    std::vector<const Candidate*> current() const {
        std::vector<const Candidate*> candidates;
        // The pointers belong to the candidate manager and stay valid only while its current set
        // is unchanged.
        for (const auto& candidate : m_engine->getCandidateManager().getCurrentCandidates()) {
            candidates.push_back(candidate.get());
        }
        return candidates;
    }

    // The destinations of every current candidate, sorted.
    std::vector<std::vector<std::string>> currentDestinations() const {
        std::vector<std::vector<std::string>> all;
        for (const Candidate* candidate : current()) {
            all.push_back(destinations(*candidate));
        }
        // Sorting makes the comparison independent of the manager's order and keeps duplicates:
        // {{"Load.failedOpen"},{"Battery.depleted"}} becomes
        // {{"Battery.depleted"},{"Load.failedOpen"}}.
        std::sort(all.begin(), all.end());
        return all;
    }

    // The destinations of a candidate's mode changes by name, in time order.
    static std::vector<std::string> destinations(const Candidate& candidate) {
        std::vector<std::string> names;
        for (const auto& change : candidate.getTransitions()) {
            names.push_back(VexoSystemModel::NameService::getInstance().getName(change.second->getTo()));
        }
        return names;
    }

    const VexoSystemModel::Variable& variable(const std::string& name) const {
        // A missing name is reported as a test failure that names it.
        const auto* found = VexoSystemModel::NameService::getInstance().findVariable(name, true, nullptr);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // Tests search this text for the engine's conflict and consistency messages.
    std::ostringstream m_trace;
    // Null until startEngine runs.
    std::unique_ptr<VexoReasoningEngine::ReasoningEngine> m_engine;
};
