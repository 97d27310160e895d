/*
 * Maps a harness parameter name to a static setter that checks the value text and stores it in the
 * Parameters singleton. Table names are lower-cased before lookup. FilterType is handled apart
 * because it also needs the model. Choosing any filter other than CONSTRAINT_SYSTEM requires every
 * variable to be real and every constraint, model-wide or per location, to be free of the five
 * refused operators. The parse helpers refuse bad text with a runtime_error naming the parameter,
 * before Parameters applies its own invalid_argument checks.
 */
#include "loading/ParameterSetter.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "loading/Parameters.h"
#include "model/Component.h"
#include "model/Constraint.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "values/OperatorNode.h"
#include "values/StringUtilities.h"

namespace VexoParameters {

namespace {

using Count = Parameters::Count;

// All setters write through the single shared instance, which is created on first use.
Parameters& parameters() { return Parameters::getInstance(); }

bool same(const std::string& a, const char* b) { return VexoUtilities::cmp_nocase(a, b) == 0; }

// This never returns, and each caller relies on that to skip storing a refused value.
[[noreturn]] void refuse(const std::string& what) {
    throw std::runtime_error("Invalid value for " + what + " parameter in harness file");
}

// "UNBOUNDED", or a decimal prefix above 0: "5 candidates" reads 5. Counts
// beyond 32 bits are refused rather than wrapped.
Count positiveCount(const std::string& value, const std::string& what) {
    if (same(value, "UNBOUNDED")) {
        return Parameters::UNBOUNDED;
    }
    // Text with no leading digits reads 0 and is refused. strtoll accepts a leading sign, so "-3"
    // reads -3 and is refused. Overflowing text saturates at LLONG_MAX and fails the upper check.
    // A number equal to UNBOUNDED passes and then cannot be told from the word.
    const long long count = std::strtoll(value.c_str(), nullptr, 10);
    if (count <= 0 || count > static_cast<long long>(Parameters::UNBOUNDED)) {
        refuse(what);
    }
    return static_cast<Count>(count);
}

// "UNBOUNDED", or the whole text an integer from 0 to 4294967295.
Count wholeCount(const std::string& value, const std::string& what) {
    if (same(value, "UNBOUNDED")) {
        return Parameters::UNBOUNDED;
    }
    // The text must be digits only, at most ten of them, so strtoull cannot overflow and signs or
    // blanks are refused. "4294967296" has ten digits and falls to the range check below.
    // "00000000001" has eleven digits and is refused here, though its value is 1.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 10) {
        refuse(what);
    }
    const unsigned long long count = std::strtoull(value.c_str(), nullptr, 10);
    if (count > Parameters::UNBOUNDED) {
        refuse(what);
    }
    return static_cast<Count>(count);
}

// Text that isFalse also rejects is refused. isTrue is tried first, so a word both accept reads as
// true.
bool truthWord(const std::string& value, const std::string& what) {
    if (VexoUtilities::isTrue(value.c_str())) {
        return true;
    }
    if (!VexoUtilities::isFalse(value.c_str())) {
        refuse(what);
    }
    return false;
}

using Setter = void (*)(const std::string&);

// The table is built once, on the first call. Keys must be lower case because lookup lower-cases
// the name, so a key with a capital would never match. filtertype is absent because its setter
// needs the model.
const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table = {
        {"maximumcandidatecount", &ParameterSetter::setMaximumCandidateCount},
        {"maximumcandidategenerationtime", &ParameterSetter::setMaximumCandidateGenerationTime},
        {"maximumcandidatesize", &ParameterSetter::setMaximumCandidateSize},
        {"minimumcandidateprobability", &ParameterSetter::setMinimumCandidateProbability},
        {"maximumcandidatestotry", &ParameterSetter::setMaximumCandidatesToTry},
        {"numberofpotentialcandidatestogenerate", &ParameterSetter::setNumberOfPotentialCandidatesToGenerate},
        {"numberofconsistencychecks", &ParameterSetter::setNumberOfConsistencyChecks},
        {"historytime", &ParameterSetter::setHistoryTime},
        {"noisepresent", &ParameterSetter::setNoisePresent},
        {"useobservations", &ParameterSetter::setUseObservations},
        {"prefernewercandidates", &ParameterSetter::setPreferNewerCandidates},
        {"generateuniquecandidates", &ParameterSetter::setGenerateUniqueCandidates},
        {"onsetinterval", &ParameterSetter::setOnsetInterval},
        {"noisemodel", &ParameterSetter::setNoiseModel},
        {"integrator", &ParameterSetter::setIntegrator},
        {"usedependencygraphs", &ParameterSetter::setUseDependencyGraphs},
        {"commandstobacktrackacross", &ParameterSetter::setCommandsToBacktrackAcross},
        {"systemlocationchangestobacktrackacross", &ParameterSetter::setSystemLocationChangesToBacktrackAcross},
        {"kalmanmeasurementupdate", &ParameterSetter::setKalmanMeasurementUpdate},
        {"missinginputs", &ParameterSetter::setMissingInputs},
        {"consistencycheck", &ParameterSetter::setConsistencyCheck},
        {"kalmaninitialcovariance", &ParameterSetter::setKalmanInitialCovariance},
        {"kalmanthreshold", &ParameterSetter::setKalmanThreshold},
    };
    return table;
}

// The unsigned char cast keeps negative bytes within the range std::tolower accepts.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool isInequality(const VexoSystemModel::Constraint& constraint) {
    using namespace VexoExpressionTreeNodes_Impl;
    // A constraint with no expression, or with an operand at its root, is not refused.
    const auto* root = constraint.getExpression();
    if (root == nullptr || !root->isOperator()) {
        return false;
    }
    const OperatorCode code = static_cast<const VexoExpressionTreeNodes::OperatorNode*>(root)->getCode();
    // UNEQUAL is listed with the four orderings, so "!=" is refused as well.
    return code == UNEQUAL || code == GE || code == GT || code == LE || code == LT;
}

// The solving filters keep only equations: an inequality would never be checked, so it is refused.
void refuseInequality(const VexoSystemModel::Constraint& constraint) {
    if (!isInequality(constraint)) {
        return;
    }
    std::ostringstream message;
    message << "Must use ConstraintSystem if inequality constraints: ";
    message << constraint.getExpression()->toString(true);
    const VexoSystemModel::Location* location = constraint.getLocation();
    // A constraint without a location is shown as NONE.
    message << " in location "
            << (location == nullptr ? std::string("NONE")
                                    : VexoSystemModel::NameService::getInstance().getName(*location));
    throw std::runtime_error(message.str());
}

// Model-wide constraints are checked first, then each location's constraints, component by
// component. The first refused constraint throws, so later ones go unreported.
void refuseInequalities(const VexoSystemModel::SystemModel& model) {
    for (const auto* constraint : model.getConstraints()) {
        refuseInequality(*constraint);
    }
    for (const auto* component : model.getComponents()) {
        for (const auto* location : component->getLocations()) {
            for (const auto* constraint : model.getConstraints(*location)) {
                refuseInequality(*constraint);
            }
        }
    }
}

} // namespace

// filtertype is tested first and apart from the table because only its setter takes the model. Any
// other name is lower-cased and looked up, so MaximumCandidateCount and maximumcandidatecount
// reach the same setter. An unknown name throws before its value is read.
void ParameterSetter::dispatchOnParameterName(const std::string& name, const std::string& value,
                                              const VexoSystemModel::SystemModel& model) {
    if (same(name, "filtertype")) {
        setFilterType(value, model);
        return;
    }
    auto setter = setters().find(lowerCase(name));
    if (setter == setters().end()) {
        throw std::runtime_error("Unknown or unimplemented parameter: " + name);
    }
    setter->second(value);
}

void ParameterSetter::setMaximumCandidateCount(const std::string& value) {
    parameters().setMaximumCandidateCount(positiveCount(value, "maximum Candidate count"));
}

void ParameterSetter::setMaximumCandidateGenerationTime(const std::string& value) {
    // One value sets both the maximum and the default generation time, so the two are equal after
    // this call.
    const Count time = positiveCount(value, "maximum Candidate generation time");
    parameters().setMaximumCandidateGenerationTime(time);
    parameters().setDefaultCandidateGenerationTime(time);
}

void ParameterSetter::setMaximumCandidateSize(const std::string& value) {
    parameters().setMaximumCandidateSize(positiveCount(value, "maximum Candidate size"));
}

void ParameterSetter::setMinimumCandidateProbability(const std::string& value) {
    // The negated range test also refuses NaN, which fails both comparisons.
    const auto probability = VexoUtilities::parseRealString(value);
    if (!probability.first || !(probability.second >= 0.0 && probability.second <= 1.0)) {
        refuse("minimum Candidate probability");
    }
    parameters().setMinimumCandidateProbability(probability.second);
}

void ParameterSetter::setMaximumCandidatesToTry(const std::string& value) {
    parameters().setMaximumCandidatesToTry(positiveCount(value, "maximum Candidates to try"));
}

void ParameterSetter::setNumberOfPotentialCandidatesToGenerate(const std::string& value) {
    parameters().setNumberOfPotentialCandidateToGenerate(
        positiveCount(value, "number of potential candidates to generate"));
}

void ParameterSetter::setNumberOfConsistencyChecks(const std::string& value) {
    parameters().setNumberOfConsistencyChecks(positiveCount(value, "number of consistency checks"));
}

void ParameterSetter::setFilterType(const std::string& value, const VexoSystemModel::SystemModel& model) {
    // The index into this list is stored as the FilterType, so the order must match the FilterType
    // values.
    static const char* const words[] = {"constraints", "solvedconstraints", "equationsystem", "kalmanfilter"};
    for (unsigned type = 0; type < 4; ++type) {
        if (!same(value, words[type])) {
            continue;
        }
        // Every other filter accepts only real variables and no constraint rooted at a refused
        // operator. The model is checked before the type is stored, so a refusal leaves the
        // previous filter in place.
        if (type != CONSTRAINT_SYSTEM) {
            for (const auto* variable : model.getVariables()) {
                if (variable->getType() != VexoValue::REAL) {
                    throw std::runtime_error("Must use ConstraintSystem if non-real variables.");
                }
            }
            refuseInequalities(model);
        }
        parameters().setFilterType(static_cast<FilterType>(type));
        return;
    }
    throw std::runtime_error("Unknown or unimplemented Filter type: " + value + " in Harness file");
}

void ParameterSetter::setHistoryTime(const std::string& value) {
    // The word maps to UNLIMITED_HISTORY, which Parameters::setHistoryTime accepts despite its
    // positive-time rule.
    if (same(value, "UNBOUNDED")) {
        parameters().setHistoryTime(Parameters::UNLIMITED_HISTORY);
        return;
    }
    const auto time = VexoUtilities::parseRealString(value);
    // Zero, negatives and NaN fail the negated test. Unlike the other refusals, this message
    // quotes the value.
    if (!time.first || !(time.second > 0.0)) {
        throw std::runtime_error("Invalid value for History Time parameter in harness file: " + value);
    }
    parameters().setHistoryTime(time.second);
}

// The name is listed in the table so it is accepted rather than thrown as unknown. Its value is
// ignored, and only a notice goes to std::cerr.
void ParameterSetter::setNoisePresent(const std::string&) {
    std::cerr << "NoisePresent parameter is no longer necessary and will be ignored."
              << " Please remove it from the harness file." << std::endl;
}

// As with NoisePresent, the name is accepted, its value ignored, and a notice written to
// std::cerr.
void ParameterSetter::setUseObservations(const std::string&) {
    std::cerr << "UseObservations parameter is no longer necessary and will be"
              << " ignored. Please remove it from the harness file. The same"
              << " capability can be achieved by setting all observable variables"
              << " to be input variables." << std::endl;
}

void ParameterSetter::setPreferNewerCandidates(const std::string& value) {
    parameters().setTestNewerCandidatesFirst(truthWord(value, "test-newer-candidates-first"));
}

void ParameterSetter::setGenerateUniqueCandidates(const std::string& value) {
    parameters().setGenerateUniqueCandidates(truthWord(value, "generate-unique-candidates-only"));
}

void ParameterSetter::setOnsetInterval(const std::string& value) {
    parameters().setOnsetInterval(truthWord(value, "onset-interval"));
}

void ParameterSetter::setNoiseModel(const std::string& value) {
    // Only these two words are accepted; anything else, the empty text included, is refused.
    if (same(value, "percentage")) {
        parameters().setNoiseType(PERCENTAGE_NOISE);
    } else if (same(value, "constant")) {
        parameters().setNoiseType(CONSTANT_NOISE);
    } else {
        refuse("Noise Model");
    }
}

void ParameterSetter::setIntegrator(const std::string& value) {
    if (same(value, "euler")) {
        parameters().setIntegratorType(EULER);
    } else if (same(value, "runge-kutta")) {
        parameters().setIntegratorType(RUNGE_KUTTA);
    } else {
        refuse("Integrator");
    }
}

void ParameterSetter::setUseDependencyGraphs(const std::string& value) {
    parameters().setUsingDependencyGraphs(truthWord(value, "use dependency graphs"));
}

void ParameterSetter::setCommandsToBacktrackAcross(const std::string& value) {
    // Unlike the counts read by positiveCount, zero is accepted here, and the whole text must be
    // digits.
    parameters().setBacktrackingCommandCount(wholeCount(value, "commands-to-backtrack-across"));
}

void ParameterSetter::setSystemLocationChangesToBacktrackAcross(const std::string& value) {
    parameters().setBacktrackingLocationCount(wholeCount(value, "system location-changes-to-backtrack-across"));
}

void ParameterSetter::setKalmanMeasurementUpdate(const std::string& value) {
    parameters().setKalmanMeasurementUpdate(truthWord(value, "Kalman measurement update"));
}

void ParameterSetter::setMissingInputs(const std::string& value) {
    if (same(value, "hold")) {
        parameters().setMissingInputs(HOLD_INPUTS);
    } else if (same(value, "unknown")) {
        parameters().setMissingInputs(UNKNOWN_INPUTS);
    } else {
        refuse("missing inputs");
    }
}

void ParameterSetter::setConsistencyCheck(const std::string& value) {
    // Exactly two words are valid. Once checked, "exact" sets exact consistency and "propagation"
    // clears it.
    if (!same(value, "propagation") && !same(value, "exact")) {
        refuse("consistency check");
    }
    parameters().setExactConsistency(same(value, "exact"));
}

void ParameterSetter::setKalmanInitialCovariance(const std::string& value) {
    const auto variance = VexoUtilities::parseRealString(value);
    // Infinity and NaN are refused here, before Parameters applies its own HUGE_VAL bound.
    if (!variance.first || !(variance.second >= 0.0 && std::isfinite(variance.second))) {
        refuse("Kalman initial covariance");
    }
    parameters().setKalmanInitialCovariance(variance.second);
}

void ParameterSetter::setKalmanThreshold(const std::string& value) {
    // The word stores the KALMAN_THRESHOLD_IS_NOISE marker, which Parameters::setKalmanThreshold
    // accepts apart from its numeric range.
    if (same(value, "noise")) {
        parameters().setKalmanThreshold(Parameters::KALMAN_THRESHOLD_IS_NOISE);
        return;
    }
    const auto threshold = VexoUtilities::parseRealString(value);
    if (!threshold.first || !(threshold.second >= 0.0 && std::isfinite(threshold.second))) {
        refuse("Kalman threshold");
    }
    parameters().setKalmanThreshold(threshold.second);
}

} // namespace VexoParameters
