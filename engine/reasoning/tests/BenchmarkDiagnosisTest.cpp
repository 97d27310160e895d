#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "reasoning/tests/DiagnosisFixture.h"
#include "reasoning/tests/GateCircuit.h"

namespace {

// One row of the benchmarks' answer table.
struct Observation {
    std::string circuit;
    std::string name;
    unsigned minimalCardinality = 0;
    unsigned clampedMinAccepted = 0;
    bool spuriousComputed = false;
    unsigned clampedSpuriousAtMc = 0;
};

// Named in test listings by the observation alone.
void PrintTo(const Observation& row, std::ostream* os) { *os << row.name; }

std::string dataRoot() {
    const char* root = std::getenv("ZEL_TEST_DATA");
    return root != nullptr ? root : ZEL_SOURCE_DATA;
}

std::vector<Observation> readAnswers() {
    std::vector<Observation> rows;
    std::ifstream input(dataRoot() + "/benchmarks/expected.tsv");
    if (!input) {
        // An empty table would leave the suite uninstantiated, and silently so.
        throw std::runtime_error("cannot read " + dataRoot() + "/benchmarks/expected.tsv");
    }
    std::string line;
    std::getline(input, line);
    while (std::getline(input, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) {
            fields.push_back(cell);
        }
        fields.resize(8);
        Observation row{fields[0], fields[1], unsigned(std::stoul(fields[2])), unsigned(std::stoul(fields[5]))};
        row.spuriousComputed = !fields[6].empty();
        row.clampedSpuriousAtMc = row.spuriousComputed ? unsigned(std::stoul(fields[6])) : 0;
        rows.push_back(row);
    }
    return rows;
}

// Searching the whole circuit as the conflict grows steeply with the cardinality: four and five
// faults take seconds each, ten times that under the sanitizers, against the harness's minute of
// generation time; the diagnosis benchmark covers them.
std::vector<Observation> answersFor(const std::set<std::string>& circuits, unsigned largestCardinality) {
    std::vector<Observation> rows = readAnswers();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const Observation& row) {
                                  return circuits.count(row.circuit) == 0 ||
                                         row.minimalCardinality > largestCardinality;
                              }),
               rows.end());
    return rows;
}

// Five faults of the 74283 take seconds plainly but more than the harness's minute of generation
// time in the unoptimised sanitized build; the plain run checks them.
std::vector<Observation> answersWithinGenerationTime() {
    std::vector<Observation> rows = readAnswers();
#if defined(__SANITIZE_ADDRESS__)
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [](const Observation& row) { return row.name == "obs_m74283_201"; }),
        rows.end());
#endif
    return rows;
}

std::string rowName(const ::testing::TestParamInfo<Observation>& info) { return info.param.name.substr(4); }

class BenchmarkDiagnosisTest : public DiagnosisFixture, public ::testing::WithParamInterface<Observation> {
protected:
    std::string folder() const { return dataPath("benchmarks/" + GetParam().circuit + "/"); }
    std::string scenarioFile() const { return folder() + "scenarios/" + GetParam().name + ".vas"; }

    // Diagnoses the observation with the named harness variant; the engine keeps one candidate,
    // or none when its search bounds ran out.
    const Candidate* diagnose(const std::string& harnessSuffix) {
        const std::string circuit = GetParam().circuit;
        EXPECT_EQ(loadFiles(folder() + circuit + ".vam", folder() + circuit + harnessSuffix + ".vah"), "");
        stepThrough(reportScenarioFile(scenarioFile()));
        EXPECT_LE(current().size(), 1u);
        const std::vector<const Candidate*> kept = current();
        return kept.empty() ? nullptr : kept.front();
    }

    std::set<std::string> faultyGates(const Candidate& candidate) const {
        std::set<std::string> gates;
        for (const std::string& location : destinations(candidate)) {
            EXPECT_EQ(location.substr(location.find('.')), ".faulty");
            gates.insert(location.substr(0, location.find('.')));
        }
        return gates;
    }

    bool nominalWasRemoved() const {
        const auto& removed = m_engine->getCandidateManager().getRemovedCandidates();
        return std::any_of(removed.begin(), removed.end(), [](const auto& c) { return c->size() == 0; });
    }

    // Each traced candidate, its mode changes sorted, so that no candidate is tested twice
    // under another order of the same changes.
    std::vector<std::string> testedCandidates() const {
        std::vector<std::string> tested;
        std::istringstream trace(m_trace.str());
        for (std::string line; std::getline(trace, line);) {
            if (line.rfind("For Candidate: ", 0) != 0) {
                continue;
            }
            std::vector<std::string> changes;
            std::istringstream entries(line.substr(16));
            for (std::string entry; std::getline(entries, entry, ']');) {
                changes.push_back(entry);
            }
            std::sort(changes.begin(), changes.end());
            std::string key;
            for (const auto& change : changes) {
                key += change + ";";
            }
            tested.push_back(key);
        }
        return tested;
    }
};

TEST_P(BenchmarkDiagnosisTest, FirstConsistentCandidateHasTheMinimalSizeAndExplainsTheObservation) {
    const Candidate* consistent = diagnose("");
    ASSERT_NE(consistent, nullptr);
    const Candidate& found = *consistent;
    EXPECT_TRUE(nominalWasRemoved());
    EXPECT_EQ(found.size(), GetParam().clampedMinAccepted);
    EXPECT_EQ(found.size(), GetParam().minimalCardinality);
    if (GetParam().spuriousComputed && GetParam().clampedSpuriousAtMc == 0) {
        const GateCircuit circuit(folder() + GetParam().circuit + ".vam");
        EXPECT_TRUE(circuit.explains(faultyGates(found), GateCircuit::readObservation(scenarioFile())));
    }
    std::vector<std::string> tested = testedCandidates();
    const std::size_t count = tested.size();
    std::sort(tested.begin(), tested.end());
    EXPECT_EQ(std::unique(tested.begin(), tested.end()) - tested.begin(), long(count));
}

INSTANTIATE_TEST_SUITE_P(Shipped, BenchmarkDiagnosisTest, ::testing::ValuesIn(answersWithinGenerationTime()), rowName);

// The dependency graph of a circuit without assignment flags makes every gate a suspect, so the
// conflicts are weaker, but the first consistent candidate is of the same size.
class DependencyGraphDiagnosisTest : public BenchmarkDiagnosisTest {};

TEST_P(DependencyGraphDiagnosisTest, FindsACandidateOfTheSameSizeAsJustifications) {
    const Candidate* found = diagnose("-depgraph");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(nominalWasRemoved());
    EXPECT_EQ(found->size(), GetParam().clampedMinAccepted);
}

INSTANTIATE_TEST_SUITE_P(Shipped, DependencyGraphDiagnosisTest,
                         ::testing::ValuesIn(answersFor({"c17", "74182", "74283"}, 3)), rowName);

} // namespace
