#include "peers/da/VexoAlgorithm.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "peers/common/StatusRecord.h"
#include <zel/CandidateSet.h>
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/ErrorData.h>
#include <zel/ProfilingData.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>

namespace {

std::uint64_t cpuMilliseconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<std::uint64_t>(used.tv_sec) * 1000 + static_cast<std::uint64_t>(used.tv_nsec / 1000000);
}

// Locations are named "Component.mode" or by the mode alone.
std::string modeOf(const std::string& component, const std::string& location) {
    const std::string prefix = component + ".";
    return location.compare(0, prefix.size(), prefix) == 0 ? location.substr(prefix.size()) : location;
}

std::unique_ptr<Zel::ZelData> abortRecord(std::int64_t stamp) {
    Zel::StringValue abort("ABORT");
    return std::make_unique<Zel::CommandData>(stamp, "systemAction", &abort);
}

} // namespace

VexoAlgorithm::VexoAlgorithm(const SignalMapping& mapping, MemoryProbe memory)
    : m_mapping(mapping), m_memory(std::move(memory)) {
    m_vexo.setOutputStream("");
    m_vexo.loadModel(mapping.model());
    m_vexo.loadHarness(mapping.harness());
}

// The engine refusing a record (no candidate left, a value it cannot read)
// does not end the run: the error is reported and the next record is taken
// as usual.
std::vector<std::unique_ptr<Zel::ZelData>> VexoAlgorithm::handle(const Zel::ZelData& record) {
    std::vector<std::unique_ptr<Zel::ZelData>> replies;
    try {
        replies = react(record);
    } catch (const std::exception& e) {
        std::cerr << "vexo-da: " << e.what() << std::endl;
        replies.push_back(std::make_unique<Zel::ErrorData>(record.timestamp, e.what()));
    }
    if (m_endAnswers && dynamic_cast<const Zel::SensorData*>(&record)) {
        replies.push_back(std::make_unique<Zel::CommandData>(record.timestamp, Zel::CommandSet()));
    }
    return replies;
}

std::vector<std::unique_ptr<Zel::ZelData>> VexoAlgorithm::react(const Zel::ZelData& record) {
    std::vector<std::unique_ptr<Zel::ZelData>> replies;
    if (auto description = dynamic_cast<const Zel::ScenarioData*>(&record)) {
        m_start = description->timestamp;
    } else if (auto reading = dynamic_cast<const Zel::SensorData*>(&record)) {
        replies = takeReading(*reading);
    } else if (auto command = dynamic_cast<const Zel::CommandData*>(&record)) {
        takeCommand(*command);
    } else if (isStatus(&record, Zel::ScenarioStatusData::SDS_ENDED)) {
        replies.push_back(profiling(Zel::ZelData::currentTime()));
        replies.push_back(std::make_unique<Zel::ScenarioStatusData>(Zel::ScenarioStatusData::DA_ENDED));
        m_terminated = true;
    }
    return replies;
}

// Readings of sensors the mapping does not name are ignored; a reading at a
// time the engine has already passed is too late to use.
std::vector<std::unique_ptr<Zel::ZelData>> VexoAlgorithm::takeReading(const Zel::SensorData& reading) {
    const double time = scenarioTime(reading.timestamp);
    std::vector<std::unique_ptr<Zel::ZelData>> replies;
    if (time <= m_lastStep) {
        std::cerr << "vexo-da: a reading at " << time << " s came after the engine passed it" << std::endl;
        return replies;
    }
    for (const auto& [sensor, value] : reading.getSensors()) {
        if (const std::optional<std::string> variable = m_mapping.variableOfSensor(sensor)) {
            m_vexo.reportObservation(time, *variable, value->text());
        }
    }
    m_vexo.step(time);
    m_lastStep = time;
    const std::unique_ptr<VexoAPI::Diagnosis> result = m_vexo.getDiagnosis();
    const Weights weights = weigh(*result);
    replies.push_back(diagnosis(reading.timestamp, time, *result, weights));
    replies.push_back(profiling(reading.timestamp));
    if (!m_aborted && topCallsForAbort(weights)) {
        m_aborted = true;
        replies.push_back(abortRecord(reading.timestamp));
    }
    return replies;
}

void VexoAlgorithm::takeCommand(const Zel::CommandData& record) {
    const double time = scenarioTime(record.timestamp);
    for (const Zel::Command& command : record.getCommands()) {
        const std::optional<std::string> modelCommand =
            m_mapping.modelCommand(command.getCommandID(), command.getValue()->text());
        if (!modelCommand) {
            continue;
        }
        if (time <= m_lastStep) {
            std::cerr << "vexo-da: command " << *modelCommand << " came after the engine passed " << time << " s"
                      << std::endl;
            continue;
        }
        m_vexo.reportCommand(time, *modelCommand);
    }
}

// Without a description the first record starts the scenario. Stamps are
// milliseconds, so times are kept to the millisecond.
double VexoAlgorithm::scenarioTime(std::int64_t stamp) {
    if (!m_start) {
        m_start = stamp;
    }
    return static_cast<double>(stamp - *m_start) / 1000.0;
}

// Candidates as faults of testbed components, weighted by their share of the
// probability of all candidates.
VexoAlgorithm::Weights VexoAlgorithm::weigh(const VexoAPI::Diagnosis& result) const {
    double total = 0.0;
    for (unsigned long i = 0; i < result.size(); ++i) {
        total += result[i]->getProbability();
    }
    // The engine tells one fault at different times apart; the testbed does not, so their weights add.
    Weights weights;
    for (unsigned long i = 0; i < result.size(); ++i) {
        const VexoAPI::FaultCandidate& candidate = *result[i];
        Zel::FaultSet faults;
        bool callsForAbort = false;
        for (unsigned long f = 0; f < candidate.size(); ++f) {
            const VexoAPI::Fault& fault = *candidate[f];
            faults.insert(Zel::Fault(m_mapping.testbedComponent(fault.getComponentName()),
                                     modeOf(fault.getComponentName(), fault.getToLocationName())));
            callsForAbort = callsForAbort || m_mapping.abortLocations().count(fault.getToLocationName()) > 0;
        }
        Weight& weight = weights[faults];
        weight.share += total > 0.0 ? candidate.getProbability() / total : 0.0;
        weight.callsForAbort = callsForAbort;
    }
    return weights;
}

// The notes name the scenario time diagnosed, as the recorder restamps records.
std::unique_ptr<Zel::ZelData> VexoAlgorithm::diagnosis(std::int64_t stamp, double time,
                                                       const VexoAPI::Diagnosis& result, const Weights& weights) const {
    Zel::CandidateSet candidates;
    for (const auto& [faults, weight] : weights) {
        candidates.insert(Zel::Candidate(faults, weight.share));
    }
    const bool detected = !result.isFaultless();
    const bool isolated = detected && result.size() == 1;
    return std::make_unique<Zel::DiagnosisData>(stamp, detected, isolated, std::move(candidates),
                                                "at " + std::to_string(std::llround(time * 1000)) + " ms, " +
                                                    std::to_string(result.size()) + " candidates");
}

// Candidates tied for the top all count: the sensors cannot tell them apart,
// and a missed abort costs the mission more than a needless one.
bool VexoAlgorithm::topCallsForAbort(const Weights& weights) {
    double top = 0.0;
    for (const auto& entry : weights) {
        top = std::max(top, entry.second.share);
    }
    for (const auto& entry : weights) {
        if (entry.second.callsForAbort && entry.second.share >= top * (1.0 - 1e-9) && top > 0.0) {
            return true;
        }
    }
    return false;
}

// CPU time in milliseconds; peak heap in bytes, 0 when unknown.
std::unique_ptr<Zel::ZelData> VexoAlgorithm::profiling(std::int64_t stamp) const {
    const std::uint64_t peak = m_memory ? m_memory().value_or(0) : 0;
    return std::make_unique<Zel::ProfilingData>(stamp, cpuMilliseconds(), peak);
}
