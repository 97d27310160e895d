#ifndef ZEL_SCORE_HTMLREPORT_H
#define ZEL_SCORE_HTMLREPORT_H

#include "tools/score/Recording.h"
#include "tools/score/RunScore.h"

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// One self-contained HTML page for a run: an inline SVG timeline (a series per
// sensor with its value axis, marks for fault injections and commands, bands
// for the top candidates of each diagnosis, a time axis from the start of play
// over the scenario's length, and a legend naming every candidate drawn) and
// the score table. No scripts, no links out.
class HtmlReport {
public:
    // With no sensors named, every sensor with a numeric or Boolean reading is drawn.
    HtmlReport(const Recording& recording, const RunScore& score, std::vector<std::string> sensors);
    void write(std::ostream& out) const;

    static constexpr int ranks = 3; // candidate bands drawn per diagnosis

private:
    using Series = std::vector<std::pair<std::int64_t, double>>;

    void collectSeries();
    void collectCandidates();
    void chooseTimeAxis();
    double x(std::int64_t time) const;
    void writeTimeline(std::ostream& out) const;
    void writeSeries(std::ostream& out, const std::string& sensor, const Series& series, int top) const;
    void writeValueAxis(std::ostream& out, const std::string& sensor, double low, double high, double step,
                        int top) const;
    void writeMarks(std::ostream& out, int height) const;
    void writeBands(std::ostream& out, int top) const;
    void writeTimeAxis(std::ostream& out, int top) const;
    void writeLegend(std::ostream& out, int top) const;
    void writeScoreTable(std::ostream& out) const;

    const Recording& m_recording;
    const RunScore& m_score;
    std::vector<std::string> m_sensors;
    std::map<std::string, Series> m_series;
    std::set<std::string> m_booleanSensors;
    std::vector<std::string> m_candidates;        // every candidate drawn, in order of first appearance
    std::map<std::string, std::string> m_colours; // one colour per candidate, no two alike
    std::int64_t m_origin = 0;                    // the start of play
    std::int64_t m_length = 1;                    // the scenario's length, in ms
};

#endif
