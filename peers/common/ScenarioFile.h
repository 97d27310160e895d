#ifndef ZEL_PEERS_SCENARIOFILE_H
#define ZEL_PEERS_SCENARIOFILE_H

#include <memory>
#include <string>
#include <vector>

#include <zel/ScenarioData.h>
#include <zel/ZelData.h>

// A scenario as the loader reads it: record lines in the framework's text
// form, one scenarioInfo line (the description; its scenarioLength is the
// run's length in milliseconds) and a time line of sensors, command and
// faultInjection lines whose timestamps are milliseconds from the start of
// the run, in playing order.
class ScenarioFile {
public:
    // Throws Zel::ZelException naming the file and the offending record.
    static ScenarioFile read(const std::string& fileName);

    const Zel::ScenarioData& description() const { return *m_description; }
    const std::vector<std::unique_ptr<Zel::ZelData>>& timeline() const { return m_timeline; }
    // The time the scenario ends: its length, or its last record if later.
    std::int64_t endOffset() const;

private:
    std::unique_ptr<Zel::ScenarioData> m_description;
    std::vector<std::unique_ptr<Zel::ZelData>> m_timeline;
};

// A record's text form without its timestamp and source: what the record
// says, whoever sent it and whenever it was received.
std::string contentOf(const Zel::ZelData& record);

#endif
