/*
 * Holds the run parameters in one lazily created singleton. getInstance builds it on first use,
 * and destroy frees it so the next call starts again from defaults. Range-checked setters throw
 * std::invalid_argument and keep the old value when they refuse.
 */
#include "loading/Parameters.h"

#include <cmath>
#include <stdexcept>

namespace VexoParameters {

// Stays empty until the first getInstance call.
std::unique_ptr<Parameters> Parameters::m_pInstance;

namespace {

void refuseZero(Parameters::Count value, const char* message) {
    // Zero is the only count refused, so UNBOUNDED passes.
    if (value == 0) {
        throw std::invalid_argument(message);
    }
}

} // namespace

Parameters& Parameters::getInstance() {
    if (!m_pInstance) {
        m_pInstance.reset(new Parameters());
    }
    return *m_pInstance;
}

// The next getInstance call builds a fresh instance, so references taken before this must not be
// used afterwards.
void Parameters::destroy() { m_pInstance.reset(); }

// The defaults come from reset, so a new instance and a reset one agree.
Parameters::Parameters() { reset(); }

void Parameters::reset() {
    m_historyTime = DEFAULT_HISTORY_TIME;
    m_maximumCandidateSize = DEFAULT_MAXIMUM_CANDIDATE_SIZE;
    m_minimumCandidateProbability = DEFAULT_MINIMUM_CANDIDATE_PROBABILITY;
    m_usingDependencyGraphs = DEFAULT_USING_DEPENDENCY_GRAPHS;
    m_testNewerCandidatesFirst = DEFAULT_TEST_NEWER_CANDIDATES_FIRST;
    m_generateUniqueCandidates = DEFAULT_GENERATE_UNIQUE_CANDIDATES;
    m_onsetInterval = DEFAULT_ONSET_INTERVAL;
    m_integratorType = DEFAULT_INTEGRATOR_TYPE;
    m_noiseType = DEFAULT_NOISE_TYPE;
    m_numberOfSamples = DEFAULT_NUMBER_OF_SAMPLES;
    m_numberOfConsistencyChecks = DEFAULT_NUMBER_CONSISTENCY_CHECKS;
    m_transitionType = DEFAULT_TRANSITION_TYPE;
    m_filterType = DEFAULT_FILTER_TYPE;
    m_maximumCandidateCount = DEFAULT_MAXIMUM_CANDIDATE_COUNT;
    m_maximumCandidateGenerationTime = DEFAULT_MAXIMUM_CANDIDATE_GENERATION_TIME;
    m_maximumCandidatesToTry = DEFAULT_MAXIMUM_CANDIDATES_TO_TRY;
    m_kalmanMeasurementUpdate = DEFAULT_KALMAN_MEASUREMENT_UPDATE;
    m_missingInputs = DEFAULT_MISSING_INPUTS;
    m_kalmanInitialCovariance = DEFAULT_KALMAN_INITIAL_COVARIANCE;
    // The threshold and exactConsistency have no DEFAULT_ constant. areValuesDefault checks them
    // against these same values.
    m_kalmanThreshold = KALMAN_THRESHOLD_IS_NOISE;
    m_exactConsistency = false;
}

bool Parameters::areValuesDefault() const {
    // Compares the same 21 fields that reset writes, with the same values, so a field added to one
    // needs adding to the other.
    return m_historyTime == DEFAULT_HISTORY_TIME && m_maximumCandidateSize == DEFAULT_MAXIMUM_CANDIDATE_SIZE &&
           m_minimumCandidateProbability == DEFAULT_MINIMUM_CANDIDATE_PROBABILITY &&
           m_usingDependencyGraphs == DEFAULT_USING_DEPENDENCY_GRAPHS &&
           m_testNewerCandidatesFirst == DEFAULT_TEST_NEWER_CANDIDATES_FIRST &&
           m_generateUniqueCandidates == DEFAULT_GENERATE_UNIQUE_CANDIDATES &&
           m_onsetInterval == DEFAULT_ONSET_INTERVAL && m_integratorType == DEFAULT_INTEGRATOR_TYPE &&
           m_noiseType == DEFAULT_NOISE_TYPE && m_numberOfSamples == DEFAULT_NUMBER_OF_SAMPLES &&
           m_numberOfConsistencyChecks == DEFAULT_NUMBER_CONSISTENCY_CHECKS &&
           m_transitionType == DEFAULT_TRANSITION_TYPE && m_filterType == DEFAULT_FILTER_TYPE &&
           m_maximumCandidateCount == DEFAULT_MAXIMUM_CANDIDATE_COUNT &&
           m_maximumCandidateGenerationTime == DEFAULT_MAXIMUM_CANDIDATE_GENERATION_TIME &&
           m_maximumCandidatesToTry == DEFAULT_MAXIMUM_CANDIDATES_TO_TRY &&
           m_kalmanMeasurementUpdate == DEFAULT_KALMAN_MEASUREMENT_UPDATE &&
           m_missingInputs == DEFAULT_MISSING_INPUTS &&
           m_kalmanInitialCovariance == DEFAULT_KALMAN_INITIAL_COVARIANCE &&
           m_kalmanThreshold == KALMAN_THRESHOLD_IS_NOISE && !m_exactConsistency;
}

bool Parameters::isCandidateGenerationBounded() const {
    // Generation is bounded when any limit is set: a count or time other than UNBOUNDED, or a
    // positive minimum probability.
    return m_maximumCandidateCount != UNBOUNDED || m_maximumCandidateGenerationTime != UNBOUNDED ||
           m_maximumCandidateSize != UNBOUNDED || m_maximumCandidatesToTry != UNBOUNDED ||
           m_minimumCandidateProbability > 0.0;
}

void Parameters::setFilterType(FilterType type) {
    // The unsigned cast turns a negative enum value into a large one, so the single upper bound
    // refuses it as well.
    if (static_cast<unsigned>(type) > KALMAN_FILTER) {
        throw std::invalid_argument("Invalid value for Filter Type parameter.");
    }
    m_filterType = type;
}

void Parameters::setMaximumCandidateCount(Count count) {
    refuseZero(count, "Zero forbidden for maximum Candidate count");
    m_maximumCandidateCount = count;
}

void Parameters::setMaximumCandidatesToTry(Count count) {
    refuseZero(count, "Zero forbidden for maximum Candidates to try");
    m_maximumCandidatesToTry = count;
}

void Parameters::setMaximumCandidateGenerationTime(Count time) {
    refuseZero(time, "Zero forbidden for Candidate generation timeout");
    m_maximumCandidateGenerationTime = time;
}

void Parameters::setDefaultCandidateGenerationTime(Count time) {
    // The default time is stored apart from the maximum; ParameterSetter writes both together.
    refuseZero(time, "Zero forbidden for Candidate generation timeout");
    m_defaultCandidateGenerationTime = time;
}

void Parameters::setHistoryTime(double time) {
    // UNLIMITED_HISTORY passes even if it is not positive. NaN, zero and negatives are refused,
    // all with the message "Negative history time".
    if (!(time > 0.0) && time != UNLIMITED_HISTORY) {
        throw std::invalid_argument("Negative history time");
    }
    m_historyTime = time;
}

void Parameters::setMaximumCandidateSize(Count size) {
    refuseZero(size, "Zero forbidden for maximum Candidate size");
    m_maximumCandidateSize = size;
}

void Parameters::setMinimumCandidateProbability(double probability) {
    // It is written as a negated range so that NaN, which fails every comparison, is refused.
    if (!(probability >= 0.0 && probability <= 1.0)) {
        throw std::invalid_argument("Probability out of range");
    }
    m_minimumCandidateProbability = probability;
}

void Parameters::setNumberOfPotentialCandidateToGenerate(Count count) {
    refuseZero(count, "Zero forbidden for number of potential candidates to generate");
    m_numberOfPotentialCandidates = count;
}

void Parameters::setIntegratorType(IntegratorType type) {
    // Each enum setter uses its last enumerator as the upper bound.
    if (static_cast<unsigned>(type) > RUNGE_KUTTA) {
        throw std::invalid_argument("Invalid value for IntegratorType parameter");
    }
    m_integratorType = type;
}

void Parameters::setNoiseType(NoiseType type) {
    if (static_cast<unsigned>(type) > CONSTANT_NOISE) {
        throw std::invalid_argument("Invalid value for NoiseType parameter");
    }
    m_noiseType = type;
}

void Parameters::setNumberOfSamples(Count count) {
    refuseZero(count, "Zero forbidden for number of samples");
    m_numberOfSamples = count;
}

void Parameters::setTransitionType(TransitionType type) {
    if (static_cast<unsigned>(type) > MOST_FREQUENT_SAMPLE) {
        throw std::invalid_argument("Invalid value for TransitionType parameter");
    }
    m_transitionType = type;
}

void Parameters::setNumberOfConsistencyChecks(Count count) {
    refuseZero(count, "Zero forbidden for number of consistency checks.");
    m_numberOfConsistencyChecks = count;
}

void Parameters::setKalmanInitialCovariance(double variance) {
    // Where HUGE_VAL is infinity, this refuses infinite variances as well as negatives and NaN.
    if (!(variance >= 0.0 && variance < HUGE_VAL)) {
        throw std::invalid_argument("Invalid value for Kalman initial covariance");
    }
    m_kalmanInitialCovariance = variance;
}

void Parameters::setKalmanThreshold(double threshold) {
    // The noise marker is accepted whatever its value, alongside finite non-negative numbers.
    if (!(threshold >= 0.0 && threshold < HUGE_VAL) && threshold != KALMAN_THRESHOLD_IS_NOISE) {
        throw std::invalid_argument("Invalid value for Kalman threshold");
    }
    m_kalmanThreshold = threshold;
}

bool Parameters::invariant() const {
    // Checks only the enum upper bounds and the probability range; the counts and times are not
    // covered.
    return m_filterType <= KALMAN_FILTER && m_integratorType <= RUNGE_KUTTA && m_noiseType <= CONSTANT_NOISE &&
           m_transitionType <= MOST_FREQUENT_SAMPLE && m_minimumCandidateProbability >= 0.0 &&
           m_minimumCandidateProbability <= 1.0;
}

} // namespace VexoParameters
