/*
 * Parses a scenario file through the framework's message driver and sorts its records into one
 * description and a time line. It rejects a ';' before a record's end, record kinds other than
 * sensors, command and fault injection, and timestamps that go backwards. endOffset and contentOf
 * then work on the parsed records.
 */
#include "peers/common/ScenarioFile.h"

#include <sstream>

#include <zel/CommandData.h>
#include <zel/FaultInjectData.h>
#include <zel/MessageDriver.h>
#include <zel/SensorData.h>
#include <zel/ZelException.h>

namespace {

bool belongsToTimeline(const Zel::ZelData& record) {
    return dynamic_cast<const Zel::SensorData*>(&record) || dynamic_cast<const Zel::CommandData*>(&record) ||
           dynamic_cast<const Zel::FaultInjectData*>(&record);
}

std::string lineOf(const Zel::ZelData& record) {
    std::ostringstream text;
    record.put(text);
    std::string line = text.str();
    // Drops trailing spaces and newlines so the record's closing ';' is the last character. A line
    // made only of those becomes empty, since npos + 1 wraps to 0.
    line.erase(line.find_last_not_of(" \n") + 1);
    return line;
}

} // namespace

ScenarioFile ScenarioFile::read(const std::string& fileName) {
    Zel::MessageDriver reader;
    reader.parseFile(fileName);
    const std::string where = "Scenario file '" + fileName + "'";
    ScenarioFile scenario;
    while (std::unique_ptr<Zel::ZelData> record{reader.getNextMessage()}) {
        // Receivers cut the stream at the last ';' received, so one inside a
        // quoted text can split the record in two on its way.
        const std::string line = lineOf(*record);
        // "a;b;" fails here: its first ';' is at index 1, not 3.
        if (line.find(';') != line.size() - 1) {
            throw Zel::ZelException(where + ": a ';' inside a record can cut it apart on its way: " + line);
        }
        if (auto description = dynamic_cast<Zel::ScenarioData*>(record.get())) {
            if (scenario.m_description) {
                throw Zel::ZelException(where + " holds more than one scenarioInfo record.");
            }
            // Ownership moves from the record pointer to the description without the object being
            // freed twice.
            record.release();
            scenario.m_description.reset(description);
        } else if (!belongsToTimeline(*record)) {
            throw Zel::ZelException(where +
                                    ": only sensors, command and faultInjection records "
                                    "make a time line, not: " +
                                    lineOf(*record));
        } else if (!scenario.m_timeline.empty() && record->timestamp < scenario.m_timeline.back()->timestamp) {
            throw Zel::ZelException(where + ": the time line goes back in time at: " + lineOf(*record));
        } else {
            scenario.m_timeline.push_back(std::move(record));
        }
    }
    if (!scenario.m_description) {
        throw Zel::ZelException(where + " holds no scenarioInfo record.");
    }
    return scenario;
}

std::int64_t ScenarioFile::endOffset() const {
    const std::int64_t last = m_timeline.empty() ? 0 : m_timeline.back()->timestamp;
    // A length of 60000 with a last record at 62000 gives 62000. An empty time line gives the
    // length.
    return std::max<std::int64_t>(last, m_description->scenarioLength);
}

std::string contentOf(const Zel::ZelData& record) {
    // Works on a clone, so the caller's record keeps its timestamp and source.
    std::unique_ptr<Zel::ZelData> copy(record.clone());
    copy->timestamp = 0;
    copy->source.clear();
    return lineOf(*copy);
}
