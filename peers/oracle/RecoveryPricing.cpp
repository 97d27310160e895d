/*
 * Keeps the active faults and the algorithm's commands, and turns records into recovery records.
 * handle() sorts records by type: an injection or removal updates the faults, clears the issued
 * commands and asks the oracle for the recovery and the base cost; a command is matched against
 * the scenario's queue to decide whether it joins the oracle's history or the priced recovery.
 * When the oracle throws, its message goes into the notes of a zero-cost record.
 */
#include "peers/oracle/RecoveryPricing.h"

#include <iostream>
#include <stdexcept>

#include <zel/CommandData.h>
#include <zel/FaultInjectData.h>

namespace {

// Notes travel between single quotes, which the caller escapes.
std::string quotedNotes(const std::string& text) {
    // Puts a backslash before each single quote, so it's becomes it\'s; every other character,
    // backslashes included, passes unchanged.
    std::string escaped;
    for (char c : text) {
        if (c == '\'') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

} // namespace

RecoveryPricing::RecoveryPricing(std::unique_ptr<Oracle> oracle, const std::vector<Zel::CommandSet>& scenarioCommands)
    : m_oracle(std::move(oracle)), m_scenarioCommands(scenarioCommands.begin(), scenarioCommands.end()) {}

std::vector<Zel::RecoveryData> RecoveryPricing::handle(const Zel::ZelData& record) {
    std::vector<Zel::RecoveryData> answers;
    if (auto injection = dynamic_cast<const Zel::FaultInjectData*>(&record)) {
        if (injection->isInjection()) {
            m_injected.insert(injection->getFault());
        } else {
            m_injected.erase(injection->getFault());
        }
        // A new set of active faults starts a new stretch, so commands issued under the old set
        // are no longer priced with it.
        m_issued = Zel::CommandSet();
        answers.push_back(answerInjection());
    } else if (auto command = dynamic_cast<const Zel::CommandData*>(&record)) {
        const Zel::CommandSet& commands = command->getCommands();
        // isScenarioCommand runs first, so the scenario's queue advances even when no fault is
        // active; with no active fault the algorithm's commands also go into the oracle's history.
        if (isScenarioCommand(commands) || m_injected.empty()) {
            // A command the oracle cannot place in its model leaves its history as it was.
            try {
                m_oracle->handleCommands(commands);
            } catch (const std::exception& e) {
                std::cerr << "oracle-process: " << e.what() << std::endl;
            }
        } else if (!commands.empty()) {
            for (const Zel::Command& issued : commands) {
                m_issued.insert(issued);
            }
            answers.push_back(priceIssued());
        }
    }
    return answers;
}

Zel::RecoveryData RecoveryPricing::answerInjection() {
    try {
        const Zel::CommandSet recovery = m_oracle->calculateRecoveryActions(m_injected);
        const double cost = m_oracle->calculateCost(m_injected, Zel::CommandSet());
        return Zel::RecoveryData(m_injected, recovery, cost, WITHOUT_RECOVERY);
    } catch (const std::exception& e) {
        return Zel::RecoveryData(m_injected, Zel::CommandSet(), 0.0, quotedNotes(e.what()));
    }
}

Zel::RecoveryData RecoveryPricing::priceIssued() {
    try {
        const double cost = m_oracle->calculateCost(m_injected, m_issued);
        return Zel::RecoveryData(m_injected, m_issued, cost, OF_THE_ALGORITHM);
    } catch (const std::exception& e) {
        return Zel::RecoveryData(m_injected, m_issued, 0.0, quotedNotes(e.what()));
    }
}

bool RecoveryPricing::isScenarioCommand(const Zel::CommandSet& commands) {
    // Only the head of the queue is compared, so scenario commands match only in time-line order,
    // and a repeated set matches once for each queued copy.
    if (m_scenarioCommands.empty() || !(m_scenarioCommands.front() == commands)) {
        return false;
    }
    m_scenarioCommands.pop_front();
    return true;
}
