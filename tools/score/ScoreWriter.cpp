/*
 * Renders one RunScore as a two-column metric table, as a JSON object, or as one row of a
 * tab-separated table over many runs. rows() is the one ordered list of metric names and printed
 * values. text, tsvHeader and tsvRow all walk it, so a metric added there appears in each of them
 * at the same column. The JSON form is built apart from it: absent figures stay null rather than
 * "-", and it adds a detected flag.
 */
#include "tools/score/ScoreWriter.h"

#include <sstream>

namespace {

// An absent figure prints as "-" and a present one with stream formatting, so 12.5 gives "12.5".
template <class T>
std::string figure(const std::optional<T>& value) {
    if (!value) {
        return "-";
    }
    std::ostringstream out;
    out << *value;
    return out.str();
}

template <class T>
nlohmann::json orNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// One line of one field, whatever the text holds.
std::string field(const std::string& text) {
    if (text.empty()) {
        return "-";
    }
    std::string flat = text;
    // Tabs and line breaks would split a cell or a table line, so each becomes a space.
    for (char& c : flat) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return flat;
}

// Default stream precision of six significant digits: 0.8 prints as "0.8" and 1.0 as "1".
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

std::vector<std::pair<std::string, std::string>> ScoreWriter::rows(const RunScore& score) {
    return {{"scenario", score.scenario},
            {"injected", faultLabel(score.injected)},
            {"detectionTime", figure(score.detectionTime)},
            {"falseAlarms", std::to_string(score.falseAlarms)},
            {"isolated", score.isolated ? "true" : "false"},
            {"isolationWeight", number(score.isolationWeight)},
            {"timeToIsolation", figure(score.timeToIsolation)},
            {"cpuTime", figure(score.cpuTime)},
            {"peakMemory", figure(score.peakMemory)},
            {"recoveryCost", figure(score.recoveryCost)},
            {"complete", score.incomplete.empty() ? "true" : "false"},
            {"incomplete", field(score.incomplete)}};
}

nlohmann::json ScoreWriter::json(const RunScore& score, const std::string& recording) {
    // nlohmann::json objects keep their keys sorted, so this listed order is not the order of the
    // output.
    return {{"recording", recording},
            {"scenario", score.scenario},
            {"injected", score.injected},
            {"detected", score.detectionTime.has_value()},
            {"detectionTime", orNull(score.detectionTime)},
            {"falseAlarms", score.falseAlarms},
            {"isolated", score.isolated},
            {"isolationWeight", score.isolationWeight},
            {"timeToIsolation", orNull(score.timeToIsolation)},
            {"cpuTime", orNull(score.cpuTime)},
            {"peakMemory", orNull(score.peakMemory)},
            {"recoveryCost", orNull(score.recoveryCost)},
            {"complete", score.incomplete.empty()},
            {"incomplete", score.incomplete.empty() ? nlohmann::json(nullptr) : nlohmann::json(score.incomplete)}};
}

void ScoreWriter::text(std::ostream& out, const RunScore& score) {
    for (const auto& [metric, value] : rows(score)) {
        out << metric << "\t" << value << "\n";
    }
}

void ScoreWriter::tsvHeader(std::ostream& out) {
    out << "recording";
    // Only the names are used, so a default RunScore is enough, and the header follows the column
    // order of every tsvRow.
    for (const auto& row : rows(RunScore())) {
        out << "\t" << row.first;
    }
    out << "\n";
}

void ScoreWriter::tsvRow(std::ostream& out, const RunScore& score, const std::string& recording) {
    out << recording;
    for (const auto& row : rows(score)) {
        out << "\t" << row.second;
    }
    out << "\n";
}
