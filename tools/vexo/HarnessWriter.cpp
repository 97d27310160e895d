/*
 * Writes a loaded harness by reading the model and hybrid state back into strings. The private
 * helpers gather pairs or triples of text: initial locations, outputs with sensor noise, states
 * with initial value and process noise, and parameters that differ from their defaults. writeAscii
 * and writeXml both emit these sections in the same order from the same helpers, so the two
 * formats carry identical values. Inputs come straight from the model's variable partition.
 */
#include "tools/vexo/HarnessWriter.h"

#include <algorithm>

#include "loading/Parameters.h"
#include "model/Component.h"
#include "model/Covariance.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "tools/vexo/ExactExpressionPrinter.h"
#include "tools/vexo/WriterText.h"
#include "values/StringUtilities.h"
#include "values/Value.h"

namespace VexoWriters {

namespace {

// Every name is looked up in the process-wide name service, so the model being written must be the
// one it currently holds.
const VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

// The UNBOUNDED sentinel is written as that keyword instead of its numeric value.
std::string countText(VexoParameters::Parameters::Count count) {
    return count == VexoParameters::Parameters::UNBOUNDED ? "UNBOUNDED" : std::to_string(count);
}

std::string truthText(bool value) { return value ? "true" : "false"; }

} // namespace

HarnessWriter::Pairs HarnessWriter::initialLocations() const {
    Pairs result;
    for (const auto* component : m_model.getComponents()) {
        const auto* location = m_state.getLocations().getLocation(*component);
        // Components without locations are skipped, as are those for which the state holds no
        // location.
        if (!component->getLocations().empty() && location != nullptr) {
            result.emplace_back(names().getName(*component), names().getName(*location));
        }
    }
    return result;
}

// The covariance keeps the sensor noise of each output at the output's position in the partition.
HarnessWriter::Pairs HarnessWriter::outputs() const {
    const auto& outputs = m_model.getVariablePartition().outputs;
    const auto& noise = m_model.getCovariance().getSensorNoise();
    Pairs result;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        // The noise index is the output's position in the partition, taken before sorting. With
        // three outputs and a 2×2 sensor noise matrix, the third output is written with 0.0.
        result.emplace_back(names().getName(*outputs[i]), numberText(i < noise.rows() ? noise(i, i) : 0.0));
    }
    // Sorting the pairs orders the outputs by name, with the noise text as a tie-break, so the
    // written order does not follow the partition.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<std::vector<std::string>> HarnessWriter::states() const {
    // Constructed with false, whereas ModelWriter's printers use true.
    const ExactExpressionPrinter printer(false);
    std::vector<std::vector<std::string>> result;
    for (const auto* variable : m_model.getVariablePartition().states) {
        const auto* value = m_state.getValue(*variable);
        // State variables that have no value in the state are left out.
        if (value != nullptr) {
            result.push_back(
                {names().getName(*variable), printer.text(*value), numberText(variable->getProcessNoise())});
        }
    }
    return result;
}

// Static: it reads only the Parameters singleton, so it reflects whatever the last load set.
// Converter resets the parameters before each load, so only the harness just loaded contributes.
HarnessWriter::Pairs HarnessWriter::parameters() {
    using P = VexoParameters::Parameters;
    const auto& p = P::getInstance();
    // Indexed directly by getFilterType, so that value must lie in 0..3 and the names must follow
    // its numbering.
    static const char* const filters[] = {"constraints", "solvedconstraints", "equationsystem", "kalmanfilter"};
    Pairs result;
    // Each parameter is emitted only when it differs from its default, so a harness that keeps
    // every default writes no Parameter entries.
    if (p.getFilterType() != P::DEFAULT_FILTER_TYPE) {
        result.emplace_back("filterType", filters[p.getFilterType()]);
    }
    if (p.getMaximumCandidateCount() != P::DEFAULT_MAXIMUM_CANDIDATE_COUNT) {
        result.emplace_back("maximumCandidateCount", countText(p.getMaximumCandidateCount()));
    }
    if (p.getMaximumCandidatesToTry() != P::DEFAULT_MAXIMUM_CANDIDATES_TO_TRY) {
        result.emplace_back("maximumCandidatesToTry", countText(p.getMaximumCandidatesToTry()));
    }
    if (p.getMaximumCandidateGenerationTime() != P::DEFAULT_MAXIMUM_CANDIDATE_GENERATION_TIME) {
        result.emplace_back("maximumCandidateGenerationTime", countText(p.getMaximumCandidateGenerationTime()));
    }
    if (p.getHistoryTime() != P::DEFAULT_HISTORY_TIME) {
        // Real values go through numberText for exact digits, counts through countText, and flags
        // through truthText.
        result.emplace_back("historyTime", numberText(p.getHistoryTime()));
    }
    if (p.getMaximumCandidateSize() != P::DEFAULT_MAXIMUM_CANDIDATE_SIZE) {
        result.emplace_back("maximumCandidateSize", countText(p.getMaximumCandidateSize()));
    }
    if (p.getMinimumCandidateProbability() != P::DEFAULT_MINIMUM_CANDIDATE_PROBABILITY) {
        result.emplace_back("minimumCandidateProbability", numberText(p.getMinimumCandidateProbability()));
    }
    if (p.isUsingDependencyGraphs() != P::DEFAULT_USING_DEPENDENCY_GRAPHS) {
        result.emplace_back("useDependencyGraphs", truthText(p.isUsingDependencyGraphs()));
    }
    if (p.getIntegratorType() != P::DEFAULT_INTEGRATOR_TYPE) {
        result.emplace_back("integrator", p.getIntegratorType() == 0 ? "euler" : "runge-kutta");
    }
    if (p.getNoiseType() != P::DEFAULT_NOISE_TYPE) {
        // CONSTANT_NOISE is written as "constant"; every other noise type is written as
        // "percentage".
        result.emplace_back("noiseModel",
                            p.getNoiseType() == VexoParameters::CONSTANT_NOISE ? "constant" : "percentage");
    }
    if (p.isTestNewerCandidatesFirst() != P::DEFAULT_TEST_NEWER_CANDIDATES_FIRST) {
        result.emplace_back("preferNewerCandidates", truthText(p.isTestNewerCandidatesFirst()));
    }
    if (p.isGenerateUniqueCandidates() != P::DEFAULT_GENERATE_UNIQUE_CANDIDATES) {
        result.emplace_back("generateUniqueCandidates", truthText(p.isGenerateUniqueCandidates()));
    }
    if (p.isOnsetInterval() != P::DEFAULT_ONSET_INTERVAL) {
        result.emplace_back("onsetInterval", truthText(p.isOnsetInterval()));
    }
    if (p.getNumberOfConsistencyChecks() != P::DEFAULT_NUMBER_CONSISTENCY_CHECKS) {
        result.emplace_back("numberOfConsistencyChecks", countText(p.getNumberOfConsistencyChecks()));
    }
    if (p.getBacktrackingCommandCount() != P::DEFAULT_BACKTRACKING_COMMAND_COUNT) {
        result.emplace_back("commandsToBacktrackAcross", countText(p.getBacktrackingCommandCount()));
    }
    if (p.getBacktrackingLocationCount() != P::DEFAULT_BACKTRACKING_LOCATION_COUNT) {
        result.emplace_back("systemLocationChangesToBacktrackAcross", countText(p.getBacktrackingLocationCount()));
    }
    if (p.isExactConsistency()) {
        result.emplace_back("consistencyCheck", "exact");
    }
    if (p.isKalmanMeasurementUpdate() != P::DEFAULT_KALMAN_MEASUREMENT_UPDATE) {
        result.emplace_back("kalmanMeasurementUpdate", truthText(p.isKalmanMeasurementUpdate()));
    }
    if (p.getKalmanInitialCovariance() != P::DEFAULT_KALMAN_INITIAL_COVARIANCE) {
        result.emplace_back("kalmanInitialCovariance", numberText(p.getKalmanInitialCovariance()));
    }
    // Compared against KALMAN_THRESHOLD_IS_NOISE instead of a DEFAULT_ constant.
    if (p.getKalmanThreshold() != P::KALMAN_THRESHOLD_IS_NOISE) {
        result.emplace_back("kalmanThreshold", numberText(p.getKalmanThreshold()));
    }
    if (p.getNumberOfPotentialCandidateToGenerate() != P::DEFAULT_POTENTIAL_CANDIDATES) {
        result.emplace_back("numberOfPotentialCandidatesToGenerate",
                            countText(p.getNumberOfPotentialCandidateToGenerate()));
    }
    return result;
}

// One line per entry with the keyword first; the fields are separated by single blanks, so each
// one must be a single token.
void HarnessWriter::writeAscii(std::ostream& out) const {
    for (const auto& location : initialLocations()) {
        out << "Component " << location.first << " " << location.second << "\n";
    }
    // Inputs keep their partition order, unlike outputs, which are sorted.
    for (const auto* input : m_model.getVariablePartition().inputs) {
        out << "InputVariable " << names().getName(*input) << "\n";
    }
    for (const auto& output : outputs()) {
        out << "OutputVariable " << output.first << " " << output.second << "\n";
    }
    for (const auto& state : states()) {
        out << "StateVariable " << state[0] << " " << state[1] << " " << state[2] << "\n";
    }
    for (const auto& parameter : parameters()) {
        out << "Parameter " << parameter.first << " " << parameter.second << "\n";
    }
}

// Inputs, outputs and states are all written as Variable elements and told apart by their input,
// output or state attribute.
void HarnessWriter::writeXml(std::ostream& out) const {
    out << "<?xml version=\"1.0\"?>\n<Harness>\n";
    for (const auto& location : initialLocations()) {
        out << "  <Component" << attribute("name", location.first) << attribute("initiallocation", location.second)
            << "/>\n";
    }
    for (const auto* input : m_model.getVariablePartition().inputs) {
        out << "  <Variable" << attribute("name", names().getName(*input)) << attribute("input", "true") << "/>\n";
    }
    for (const auto& output : outputs()) {
        out << "  <Variable" << attribute("name", output.first) << attribute("output", "true")
            << attribute("sensornoise", output.second) << "/>\n";
    }
    for (const auto& state : states()) {
        out << "  <Variable" << attribute("name", state[0]) << attribute("state", "true")
            << attribute("initialvalue", state[1]) << attribute("processnoise", state[2]) << "/>\n";
    }
    for (const auto& parameter : parameters()) {
        out << "  <Parameter" << attribute("name", parameter.first) << attribute("value", parameter.second) << "/>\n";
    }
    out << "</Harness>\n";
}

} // namespace VexoWriters
