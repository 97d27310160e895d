/*
 * Reads a file of records into owned records and finds the run's start and end times. load drains
 * the reader until getNextMessage returns null and takes ownership of each record. The constructor
 * sets the end to the largest timestamp and the start to the last STARTED status, or else the
 * first record's timestamp. scenarioName returns the first scenario description's name.
 */
#include "tools/score/Recording.h"

#include <zel/MessageDriver.h>
#include <zel/ScenarioData.h>
#include <zel/ScenarioStatusData.h>

#include <algorithm>

Recording Recording::load(const std::string& path) {
    Zel::MessageDriver reader;
    reader.parseFile(path);
    std::vector<std::unique_ptr<Zel::ZelData>> records;
    // Each pointer is wrapped in a unique_ptr at once, so the records are freed with the vector.
    while (Zel::ZelData* record = reader.getNextMessage()) {
        records.emplace_back(record);
    }
    return Recording(std::move(records));
}

Recording::Recording(std::vector<std::unique_ptr<Zel::ZelData>> records) : m_records(std::move(records)) {
    // An empty recording leaves start and end at 0.
    if (m_records.empty()) {
        return;
    }
    // Without a start status (a hand-made recording) the first record starts the run.
    m_start = m_records.front()->timestamp;
    m_end = m_start;
    for (const auto& record : m_records) {
        m_end = std::max(m_end, record->timestamp);
        auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get());
        // A later STARTED status overrides an earlier one.
        if (status && status->getStatus() == Zel::ScenarioStatusData::STARTED) {
            m_start = record->timestamp;
        }
    }
    m_start = std::min(m_start, m_end);
}

std::string Recording::scenarioName() const {
    for (const auto& record : m_records) {
        if (auto info = dynamic_cast<const Zel::ScenarioData*>(record.get())) {
            return info->scenarioName;
        }
    }
    // Without a scenario description the name is empty.
    return "";
}
