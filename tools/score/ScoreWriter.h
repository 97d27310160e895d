#ifndef ZEL_SCORE_SCOREWRITER_H
#define ZEL_SCORE_SCOREWRITER_H

#include "tools/score/RunScore.h"

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The score of a run as a table of metric and value, as JSON, and as rows of
// a tab-separated table over many runs.
class ScoreWriter {
public:
    // (metric, value) in the order the table shows them; "-" where there is no figure.
    static std::vector<std::pair<std::string, std::string>> rows(const RunScore& score);
    static nlohmann::json json(const RunScore& score, const std::string& recording);
    static void text(std::ostream& out, const RunScore& score);
    static void tsvHeader(std::ostream& out);
    static void tsvRow(std::ostream& out, const RunScore& score, const std::string& recording);
};

#endif
