/*
 * Builds one HTML page for a scored run. The constructor makes three passes over the recording: it
 * collects a numeric series per sensor, gives a colour to each candidate label that a band will
 * show, and fixes the time axis origin and length. write then emits the header, the SVG timeline
 * and the score table. The timeline stacks sensor panels, candidate lanes, marks across both, the
 * time axis and the legend; writeTimeline works out their vertical offsets and x() places every
 * timestamp horizontally. writeBands and writeLegend look colours up with at(), so they rely on
 * collectCandidates having seen every label they draw.
 */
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
#include <zel/ScenarioData.h>
#include <zel/SensorData.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace {

// SVG user units: the plot area runs from x = left to width - right, that is 150 to 940, 790 units
// wide; each sensor panel is panel high with gap below it, and each candidate band sits in a
// lane-high row.
constexpr int width = 960;
constexpr int left = 150;
constexpr int right = 20;
constexpr int panel = 60;
constexpr int gap = 12;
constexpr int lane = 22;
constexpr int topMargin = 8; // room for the top panel's highest value
constexpr int timeAxisHeight = 44;
constexpr int legendRow = 18;
const char* const injectionColour = "#d62728";
const char* const commandColour = "#1f77b4";

// Real and integer readings pass through, and false and true become 0 and 1; any other value type,
// or a null pointer, gives nullopt and the reading is left out of the plot.
std::optional<double> numericReading(const Zel::Value* value) {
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

// Colours far from the red and blue of the marks, then hues a golden angle apart,
// so that no two candidates of one report share a colour.
std::string candidateColour(std::size_t index) {
    // Indices 0 to 11 take the palette in order. From 12 on, the hue is (index - 12) * 137.508 mod
    // 360 and the lightness cycles through 35, 45 and 55%; index 13 gives hsl(137.508,55%,45%).
    static const char* palette[] = {"#ff7f0e", "#2ca02c", "#9467bd", "#8c564b", "#e377c2", "#7f7f7f",
                                    "#bcbd22", "#17becf", "#aec7e8", "#ffbb78", "#98df8a", "#c5b0d5"};
    constexpr std::size_t count = sizeof palette / sizeof *palette;
    if (index < count) {
        return palette[index];
    }
    std::ostringstream hsl;
    hsl << "hsl(" << std::fmod((index - count) * 137.508, 360.0) << ",55%," << 35 + (index - count) % 3 * 10 << "%)";
    return hsl.str();
}

// A round step (1, 2 or 5 times a power of ten) that cuts the span into about that many parts.
double roundStep(double span, int parts) {
    // Callers pass a positive span, which keeps log10 finite. Span 7300 over 8 parts: raw 912.5,
    // power 100, and 100, 200 and 500 all fall short, so the result is 10 * 100 = 1000. Span 3.7
    // over 2 parts: raw 1.85, power 1, and 2 is the first multiple that reaches it.
    const double raw = span / parts;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= raw) {
            return multiple * power;
        }
    }
    return 10.0 * power;
}

std::string tickText(double value) {
    std::ostringstream text;
    // Values within 1e-12 of zero print as 0, so rounding residue such as 5.55e-17, or -0, does
    // not show up as a label.
    text << (std::abs(value) < 1e-12 ? 0.0 : value);
    return text.str();
}

// Draws one tick line and its label; axis prefixes the class names ("x" or "y"), anchor becomes
// the text-anchor, and the label is escaped.
void writeTick(std::ostream& out, const std::string& axis, double x1, double y1, double x2, double y2,
               const std::string& label, double labelX, double labelY, const char* anchor) {
    out << "<line class=\"" << axis << "-tick\" x1=\"" << x1 << "\" y1=\"" << y1 << "\" x2=\"" << x2 << "\" y2=\"" << y2
        << "\" stroke=\"#666\"/>\n<text class=\"" << axis << "-tick-label\" x=\"" << labelX << "\" y=\"" << labelY
        << "\" text-anchor=\"" << anchor << "\">" << xmlEscaped(label) << "</text>\n";
}

} // namespace

// The recording and score are held by reference, so both must outlive the report.
HtmlReport::HtmlReport(const Recording& recording, const RunScore& score, std::vector<std::string> sensors)
    : m_recording(recording), m_score(score), m_sensors(std::move(sensors)) {
    collectSeries();
    collectCandidates();
    chooseTimeAxis();
}

void HtmlReport::collectSeries() {
    // Taken before the end of this method appends every plotted sensor to the list.
    const bool all = m_sensors.empty();
    std::set<std::string> notBoolean;
    for (const auto& record : m_recording.records()) {
        auto sensors = dynamic_cast<const Zel::SensorData*>(record.get());
        if (!sensors) {
            continue;
        }
        for (const auto& [name, value] : sensors->getSensors()) {
            const std::optional<double> reading = numericReading(value);
            const bool chosen = all || std::find(m_sensors.begin(), m_sensors.end(), name) != m_sensors.end();
            if (reading && chosen) {
                m_series[name].emplace_back(record->timestamp, *reading);
                (dynamic_cast<const Zel::BoolValue*>(value) ? m_booleanSensors : notBoolean).insert(name);
            }
        }
    }
    // A sensor stays Boolean only if every plotted reading was Boolean; a single numeric reading,
    // as in true then 0.5, gives it a numeric axis.
    for (const std::string& name : notBoolean) {
        m_booleanSensors.erase(name);
    }
    // With no sensors named, every sensor with a plottable reading is drawn in name order, as the
    // map holds them. Named sensors keep the caller's order, and a name without readings still
    // gets a panel.
    if (all) {
        for (const auto& entry : m_series) {
            m_sensors.push_back(entry.first);
        }
    }
}

void HtmlReport::collectCandidates() {
    for (const auto& record : m_recording.records()) {
        auto diagnosis = dynamic_cast<const Zel::DiagnosisData*>(record.get());
        if (!diagnosis) {
            continue;
        }
        const auto ranked = rankCandidates(diagnosis->getCandidates());
        // Only the top ranks candidates of each diagnosis get a colour, the same ones writeBands
        // draws.
        for (int rank = 0; rank < ranks && rank < static_cast<int>(ranked.size()); ++rank) {
            const std::string label = faultLabel(ranked[rank].faults);
            // emplace leaves an existing label alone and returns false, so a label keeps the
            // colour of its first appearance. The colour index is the number of distinct labels
            // seen so far.
            if (m_colours.emplace(label, candidateColour(m_candidates.size())).second) {
                m_candidates.push_back(label);
            }
        }
    }
}

// The axis starts with play (the scenario description is stamped then) and
// spans the scenario's length, so a record long after the end cannot squeeze it.
void HtmlReport::chooseTimeAxis() {
    // Without a scenario description the axis spans the recording's start to end.
    m_origin = m_recording.start();
    m_length = m_recording.end() - m_recording.start();
    for (const auto& record : m_recording.records()) {
        if (auto description = dynamic_cast<const Zel::ScenarioData*>(record.get())) {
            m_origin = record->timestamp;
            // A scenario length of 0 or less falls back to the time from the description to the
            // last record.
            m_length = description->scenarioLength > 0 ? description->scenarioLength : m_recording.end() - m_origin;
            break;
        }
    }
    // At least 1 ms, so x() never divides by zero; an empty recording gives 0, which becomes 1.
    m_length = std::max<std::int64_t>(1, m_length);
}

double HtmlReport::x(std::int64_t time) const {
    // Times before the origin sit at the left edge and times past the length at the right edge.
    // With origin 1000 and length 60000, time 31000 gives offset 30000 and x = 150 + 0.5 * 790 =
    // 545.
    const double offset = std::clamp<std::int64_t>(time - m_origin, 0, m_length);
    return left + offset / m_length * (width - left - right);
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
    // With 2 sensors and 3 candidates: seriesHeight 144, axisTop 8 + 144 + 66 = 218, legendTop
    // 262, height 262 + 5 * 18 + 8 = 360. The + 2 makes room for the two mark rows above the
    // candidates.
    const int seriesHeight = static_cast<int>(m_sensors.size()) * (panel + gap);
    const int axisTop = topMargin + seriesHeight + ranks * lane;
    const int legendTop = axisTop + timeAxisHeight;
    const int height = legendTop + static_cast<int>(m_candidates.size() + 2) * legendRow + 8;
    out << "<svg width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << " " << height
        << "\">\n";
    int top = topMargin;
    for (const std::string& sensor : m_sensors) {
        auto found = m_series.find(sensor);
        // A named sensor without readings gets an empty series, so its panel shows only the
        // default 0 to 1 axis.
        writeSeries(out, sensor, found == m_series.end() ? Series() : found->second, top);
        top += panel + gap;
    }
    // After the loop, top sits just below the last panel, where the band lanes begin.
    writeBands(out, top);
    // Mark lines run from y = 0 down to the time axis, across all panels and bands.
    writeMarks(out, axisTop);
    writeTimeAxis(out, axisTop);
    writeLegend(out, legendTop);
    out << "</svg>\n";
}

void HtmlReport::writeSeries(std::ostream& out, const std::string& sensor, const Series& series, int top) const {
    double low = 0.0;
    double high = 1.0;
    double step = 0.0; // a Boolean sensor reads false and true, no round values
    // Boolean and empty series keep 0 to 1, and the step of 0 tells writeValueAxis to label the
    // ticks false and true.
    if (!series.empty() && !m_booleanSensors.count(sensor)) {
        auto [least, most] = std::minmax_element(series.begin(), series.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
        // Widened to round values, so that both edges carry a tick.
        step = roundStep(std::max(most->second - least->second, 1e-9 * std::abs(most->second) + 1e-12), 2);
        low = std::floor(least->second / step) * step;
        high = std::max(std::ceil(most->second / step) * step, low + step);
    }
    out << "<g class=\"panel\">\n<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << width - left - right
        << "\" height=\"" << panel << "\" fill=\"#f7f7f7\"/>\n";
    writeValueAxis(out, sensor, low, high, step, top);
    out << "<polyline class=\"series\" data-sensor=\"" << xmlEscaped(sensor)
        << "\" fill=\"none\" stroke=\"#333\" points=\"";
    for (const auto& [time, value] : series) {
        // low maps to the panel's bottom edge (top + panel) and high to its top edge.
        out << x(time) << "," << top + panel - (value - low) / (high - low) * panel << " ";
    }
    out << "\"/>\n</g>\n";
}

// The sensor's name (recordings carry no units: values are as recorded) and
// its values every step along the panel's edge.
void HtmlReport::writeValueAxis(std::ostream& out, const std::string& sensor, double low, double high, double step,
                                int top) const {
    out << "<text class=\"y-axis-title\" x=\"4\" y=\"" << top + panel / 2 << "\">" << xmlEscaped(sensor) << "</text>\n";
    auto y = [&](double value) { return top + panel - (value - low) / (high - low) * panel; };
    if (step == 0.0) {
        writeTick(out, "y", left - 5, y(0), left, y(0), "false", left - 7, y(0) + 4, "end");
        writeTick(out, "y", left - 5, y(1), left, y(1), "true", left - 7, y(1) + 4, "end");
        return;
    }
    // The step * 1e-6 slack keeps the top tick from being dropped when low + i * step overshoots
    // high by a rounding error; low 0, step 5, high 10 gives ticks 0, 5 and 10.
    for (int i = 0; low + i * step <= high + step * 1e-6; ++i) {
        const double value = low + i * step;
        writeTick(out, "y", left - 5, y(value), left, y(value), tickText(value), left - 7, y(value) + 4, "end");
    }
}

void HtmlReport::writeMarks(std::ostream& out, int height) const {
    for (const auto& record : m_recording.records()) {
        std::string kind;
        std::string what;
        if (auto inject = dynamic_cast<const Zel::FaultInjectData*>(record.get())) {
            // Withdrawals get their own class but share the injection colour and its legend entry.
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
        // data-time is the unclamped offset in ms, while the line's x is clamped to the axis.
        out << "<line class=\"" << kind << "\" data-time=\"" << record->timestamp - m_origin << "\" x1=\"" << at
            << "\" x2=\"" << at << "\" y1=\"0\" y2=\"" << height << "\" stroke=\""
            << (kind == "command" ? commandColour : injectionColour) << "\" stroke-width=\"2\"><title>"
            << xmlEscaped(what) << "</title></line>\n";
    }
}

// Each diagnosis holds its ranking until the next one (or the end of the run).
void HtmlReport::writeBands(std::ostream& out, int top) const {
    // Collected first, so that each band can end at the next diagnosis's timestamp.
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
        // The last diagnosis's bands run to the right end of the axis.
        const double to = i + 1 < diagnoses.size() ? x(diagnoses[i + 1]->timestamp) : x(m_origin + m_length);
        const auto ranked = rankCandidates(diagnoses[i]->getCandidates());
        for (int rank = 0; rank < ranks && rank < static_cast<int>(ranked.size()); ++rank) {
            const std::string label = faultLabel(ranked[rank].faults);
            // A width of at least 2 keeps bands of diagnoses that are close in time visible.
            out << "<rect class=\"band\" data-rank=\"" << rank + 1 << "\" data-candidate=\"" << xmlEscaped(label)
                << "\" x=\"" << from << "\" y=\"" << top + rank * lane << "\" width=\"" << std::max(to - from, 2.0)
                << "\" height=\"" << lane - 2 << "\" fill=\"" << m_colours.at(label) << "\"><title>"
                << xmlEscaped(label) << " (weight " << ranked[rank].weight << ")</title></rect>\n";
        }
    }
}

// Seconds from the start of play, at round steps over the scenario's length.
void HtmlReport::writeTimeAxis(std::ostream& out, int top) const {
    out << "<g class=\"x-axis\">\n<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << width - right << "\" y2=\""
        << top << "\" stroke=\"#666\"/>\n";
    // m_length is in ms, so the step is too; for 60000 ms the raw step is 7500, no multiple of
    // 1000 up to 5000 reaches it, and the step becomes 10000, giving ticks at 0, 10, ... 60 s.
    const double step = roundStep(static_cast<double>(m_length), 8);
    for (double time = 0.0; time <= m_length + step * 1e-9; time += step) {
        // Rounded back to whole ms because x() takes an integer timestamp.
        const double at = x(m_origin + static_cast<std::int64_t>(std::llround(time)));
        writeTick(out, "x", at, top, at, top + 5, tickText(time / 1000.0), at, top + 17, "middle");
    }
    out << "<text class=\"x-axis-title\" x=\"" << (left + width - right) / 2 << "\" y=\"" << top + 34
        << "\" text-anchor=\"middle\">time since play started (s)</text>\n</g>\n";
}

// The marks' colours, then every candidate drawn with its colour.
void HtmlReport::writeLegend(std::ostream& out, int top) const {
    out << "<g class=\"legend\">\n";
    auto entry = [&](const std::string& kind, const std::string& name, const std::string& colour, int row) {
        const int y = top + row * legendRow;
        out << "<g class=\"legend-" << kind << "\" data-name=\"" << xmlEscaped(name)
            << "\">\n<rect class=\"swatch\" x=\"" << left << "\" y=\"" << y << "\" width=\"24\" height=\"12\" fill=\""
            << colour << "\"/>\n<text x=\"" << left + 30 << "\" y=\"" << y + 10 << "\">" << xmlEscaped(name)
            << "</text>\n</g>\n";
    };
    entry("mark", "fault injection", injectionColour, 0);
    entry("mark", "command", commandColour, 1);
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        // Candidate rows start at row 2, after the two mark rows, matching the + 2 in
        // writeTimeline's height.
        entry("candidate", m_candidates[i], m_colours.at(m_candidates[i]), static_cast<int>(i) + 2);
    }
    out << "</g>\n";
}

void HtmlReport::writeScoreTable(std::ostream& out) const {
    out << "<table class=\"score\">\n<tr><th>metric</th><th>value</th></tr>\n";
    for (const auto& [metric, value] : ScoreWriter::rows(m_score)) {
        out << "<tr><td>" << metric << "</td><td>" << xmlEscaped(value) << "</td></tr>\n";
    }
    out << "</table>\n";
}
