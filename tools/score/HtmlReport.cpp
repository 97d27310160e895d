#include "tools/score/HtmlReport.h"

#include "tools/XmlEscaped.h"
#include "tools/score/CandidateRanking.h"
#include "tools/score/ScoreWriter.h"
#include <zel/BoolValue.h>
#include <zel/CommandData.h>
#include <zel/DiagnosisData.h>
#include <zel/FaultInjectData.h>
#include <zel/IntegerValue.h>
#include <zel/RealValue.h>
#include <zel/SensorData.h>

#include <algorithm>
#include <optional>
#include <sstream>

namespace {

constexpr int width = 960;
constexpr int left = 120;
constexpr int right = 20;
constexpr int panel = 60;
constexpr int gap = 12;
constexpr int lane = 22;

std::optional<double> numeric(const Zel::Value* value) {
    if (auto real = dynamic_cast<const Zel::RealValue*>(value)) {
        return real->get();
    }
    if (auto integer = dynamic_cast<const Zel::IntegerValue*>(value)) {
        return integer->get();
    }
    if (auto flag = dynamic_cast<const Zel::BoolValue*>(value)) {
        return flag->get() ? 1.0 : 0.0;
    }
    return std::nullopt;
}

// A stable colour per fault set, so that one candidate keeps its colour along the bands.
std::string colourOf(const std::string& label) {
    static const char* palette[] = {"#4e79a7", "#f28e2b", "#59a14f", "#b07aa1", "#edc948", "#76b7b2", "#ff9da7"};
    return palette[std::hash<std::string>()(label) % (sizeof palette / sizeof *palette)];
}

} // namespace

HtmlReport::HtmlReport(const Recording& recording, const RunScore& score, std::vector<std::string> sensors)
    : m_recording(recording), m_score(score), m_sensors(std::move(sensors)) {
    collectSeries();
}

void HtmlReport::collectSeries() {
    const bool all = m_sensors.empty();
    for (const auto& record : m_recording.records()) {
        auto sensors = dynamic_cast<const Zel::SensorData*>(record.get());
        if (!sensors) {
            continue;
        }
        for (const auto& [name, value] : sensors->getSensors()) {
            const std::optional<double> reading = numeric(value);
            const bool chosen = all || std::find(m_sensors.begin(), m_sensors.end(), name) != m_sensors.end();
            if (reading && chosen) {
                m_series[name].emplace_back(record->timestamp, *reading);
            }
        }
    }
    if (all) {
        for (const auto& entry : m_series) {
            m_sensors.push_back(entry.first);
        }
    }
}

double HtmlReport::x(std::int64_t time) const {
    const double span = std::max<std::int64_t>(1, m_recording.end() - m_recording.start());
    const double offset =
        std::clamp<std::int64_t>(time - m_recording.start(), 0, m_recording.end() - m_recording.start());
    return left + offset / span * (width - left - right);
}

void HtmlReport::write(std::ostream& out) const {
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Run "
        << xmlEscaped(m_score.scenario) << "</title>\n"
        << "<style>body{font-family:sans-serif;margin:1em}table{border-collapse:collapse}"
           "td,th{border:1px solid #999;padding:2px 8px;text-align:left}"
           "svg text{font-size:11px}</style>\n</head>\n<body>\n<h1>Run "
        << xmlEscaped(m_score.scenario) << "</h1>\n";
    writeTimeline(out);
    writeScoreTable(out);
    out << "</body>\n</html>\n";
}

void HtmlReport::writeTimeline(std::ostream& out) const {
    const int seriesHeight = static_cast<int>(m_sensors.size()) * (panel + gap);
    const int height = seriesHeight + ranks * lane + 40;
    out << "<svg width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
        << "\">\n";
    int top = 0;
    for (const std::string& sensor : m_sensors) {
        auto found = m_series.find(sensor);
        writeSeries(out, sensor, found == m_series.end() ? Series() : found->second, top);
        top += panel + gap;
    }
    writeBands(out, top);
    writeMarks(out, top + ranks * lane);
    out << "<text x=\"" << left << "\" y=\"" << height - 8 << "\">0 ms</text>\n"
        << "<text x=\"" << width - right << "\" y=\"" << height - 8 << "\" text-anchor=\"end\">"
        << m_recording.end() - m_recording.start() << " ms</text>\n</svg>\n";
}

void HtmlReport::writeSeries(std::ostream& out, const std::string& sensor, const Series& series, int top) const {
    double low = 0.0;
    double high = 1.0;
    if (!series.empty()) {
        auto [least, most] = std::minmax_element(series.begin(), series.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
        low = least->second;
        high = most->second > low ? most->second : low + 1.0;
    }
    out << "<g class=\"panel\">\n<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << width - left - right
        << "\" height=\"" << panel << "\" fill=\"#f7f7f7\"/>\n<text x=\"4\" y=\"" << top + panel / 2 << "\">"
        << xmlEscaped(sensor) << "</text>\n<polyline class=\"series\" data-sensor=\"" << xmlEscaped(sensor)
        << "\" fill=\"none\" stroke=\"#333\" points=\"";
    for (const auto& [time, value] : series) {
        out << x(time) << "," << top + panel - (value - low) / (high - low) * panel << " ";
    }
    out << "\"/>\n</g>\n";
}

void HtmlReport::writeMarks(std::ostream& out, int height) const {
    for (const auto& record : m_recording.records()) {
        std::string kind;
        std::string what;
        if (auto inject = dynamic_cast<const Zel::FaultInjectData*>(record.get())) {
            kind = inject->isInjection() ? "injection" : "withdrawal";
            std::ostringstream fault;
            inject->getFault().put(fault);
            what = kind + " " + fault.str();
        } else if (auto command = dynamic_cast<const Zel::CommandData*>(record.get())) {
            // An empty one only ends an algorithm's answer in lock-step play.
            if (command->getCommands().empty()) {
                continue;
            }
            kind = "command";
            std::ostringstream commands;
            commands << command->getCommands();
            what = "command " + commands.str();
        } else {
            continue;
        }
        const double at = x(record->timestamp);
        out << "<line class=\"" << kind << "\" data-time=\"" << record->timestamp - m_recording.start() << "\" x1=\""
            << at << "\" x2=\"" << at << "\" y1=\"0\" y2=\"" << height << "\" stroke=\""
            << (kind == "command" ? "#1f77b4" : "#d62728") << "\" stroke-width=\"2\"><title>" << xmlEscaped(what)
            << "</title></line>\n";
    }
}

// Each diagnosis holds its ranking until the next one (or the end of the run).
void HtmlReport::writeBands(std::ostream& out, int top) const {
    std::vector<const Zel::DiagnosisData*> diagnoses;
    for (const auto& record : m_recording.records()) {
        if (auto diagnosis = dynamic_cast<const Zel::DiagnosisData*>(record.get())) {
            diagnoses.push_back(diagnosis);
        }
    }
    for (int rank = 0; rank < ranks; ++rank) {
        out << "<text x=\"4\" y=\"" << top + rank * lane + 15 << "\">candidate " << rank + 1 << "</text>\n";
    }
    for (std::size_t i = 0; i < diagnoses.size(); ++i) {
        const double from = x(diagnoses[i]->timestamp);
        const double to = i + 1 < diagnoses.size() ? x(diagnoses[i + 1]->timestamp) : x(m_recording.end());
        const auto ranked = rankCandidates(diagnoses[i]->getCandidates());
        for (int rank = 0; rank < ranks && rank < static_cast<int>(ranked.size()); ++rank) {
            const std::string label = faultLabel(ranked[rank].faults);
            out << "<rect class=\"band\" data-rank=\"" << rank + 1 << "\" x=\"" << from << "\" y=\""
                << top + rank * lane << "\" width=\"" << std::max(to - from, 2.0) << "\" height=\"" << lane - 2
                << "\" fill=\"" << colourOf(label) << "\"><title>" << xmlEscaped(label) << " (weight "
                << ranked[rank].weight << ")</title></rect>\n";
        }
    }
}

void HtmlReport::writeScoreTable(std::ostream& out) const {
    out << "<table class=\"score\">\n<tr><th>metric</th><th>value</th></tr>\n";
    for (const auto& [metric, value] : ScoreWriter::rows(m_score)) {
        out << "<tr><td>" << metric << "</td><td>" << xmlEscaped(value) << "</td></tr>\n";
    }
    out << "</table>\n";
}
