/*
 * Keeps the settings that a run reads, as one shared object. The constructor is private and
 * copying is deleted, so callers reach the object through getInstance, and the static unique_ptr
 * m_pInstance holds it. Each setting pairs a setter with a getter over one field. The inline
 * setters store without checks, and the out-of-line ones may throw std::invalid_argument. Defaults
 * are named constants, and many limits share the single sentinel UNBOUNDED. reset puts most fields
 * back to their defaults.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "loading/RunParameterTypes.h"

namespace VexoParameters {

// Process-wide store of the run parameters. Counts are unsigned 32-bit; the
// largest value means unbounded.
class Parameters {
public:
    using Count = std::uint32_t;

    // This is the largest std::uint32_t. Every UNBOUNDED_* alias and several defaults below share
    // it, so a stored count cannot show whether it came from a default or from an explicit
    // "unbounded".
    static constexpr Count UNBOUNDED = 4294967295u;
    static constexpr FilterType DEFAULT_FILTER_TYPE = CONSTRAINT_SYSTEM;
    // The default is one candidate. Raising it to UNBOUNDED_CANDIDATE_COUNT removes the limit.
    static constexpr Count DEFAULT_MAXIMUM_CANDIDATE_COUNT = 1;
    // This alias has the same value as UNBOUNDED. It only names the intent at the places that use
    // it.
    static constexpr Count UNBOUNDED_CANDIDATE_COUNT = UNBOUNDED;
    static constexpr Count DEFAULT_MAXIMUM_CANDIDATES_TO_TRY = UNBOUNDED;
    static constexpr Count DEFAULT_MAXIMUM_CANDIDATE_GENERATION_TIME = UNBOUNDED;
    static constexpr Count UNBOUNDED_CANDIDATE_GENERATION_TIME = UNBOUNDED;
    // The value is 0, not UNBOUNDED, so an unspecified generation time stays distinct from an
    // unbounded one.
    static constexpr Count UNSPECIFIED_CANDIDATE_GENERATION_TIME = 0;
    // History time is a double, so its sentinel is negative, not the largest Count. The default
    // and UNLIMITED_HISTORY are both -1.0, so the default history is unlimited.
    static constexpr double DEFAULT_HISTORY_TIME = -1.0;
    static constexpr double UNLIMITED_HISTORY = -1.0;
    static constexpr Count DEFAULT_BACKTRACKING_COMMAND_COUNT = UNBOUNDED;
    static constexpr Count UNBOUNDED_BACKTRACKING_COMMAND_COUNT = UNBOUNDED;
    static constexpr Count DEFAULT_BACKTRACKING_LOCATION_COUNT = UNBOUNDED;
    static constexpr Count UNBOUNDED_BACKTRACKING_LOCATION_COUNT = UNBOUNDED;
    // The default candidate size is UNBOUNDED, so no size limit applies unless one is set.
    static constexpr Count DEFAULT_MAXIMUM_CANDIDATE_SIZE = UNBOUNDED;
    static constexpr Count UNBOUNDED_CANDIDATE_SIZE = UNBOUNDED;
    // With a minimum probability of 0.0, no candidate falls below the threshold by default.
    static constexpr double DEFAULT_MINIMUM_CANDIDATE_PROBABILITY = 0.0;
    // The default of true matters beyond this class. RunInitializer builds HybridState with
    // justification only when this value is false.
    static constexpr bool DEFAULT_USING_DEPENDENCY_GRAPHS = true;
    static constexpr Count DEFAULT_POTENTIAL_CANDIDATES = 1;
    static constexpr Count UNBOUNDED_POTENTIAL_CANDIDATES = UNBOUNDED;
    static constexpr IntegratorType DEFAULT_INTEGRATOR_TYPE = EULER;
    static constexpr NoiseType DEFAULT_NOISE_TYPE = PERCENTAGE_NOISE;
    // Ten samples is the default. The count is a Count, so it cannot be negative.
    static constexpr Count DEFAULT_NUMBER_OF_SAMPLES = 10;
    static constexpr TransitionType DEFAULT_TRANSITION_TYPE = FIRST_ENABLED;
    static constexpr bool DEFAULT_TEST_NEWER_CANDIDATES_FIRST = false;
    static constexpr bool DEFAULT_GENERATE_UNIQUE_CANDIDATES = false;
    static constexpr bool DEFAULT_ONSET_INTERVAL = false;
    // By default one consistency check is run. UNBOUNDED_CONSISTENCY_CHECKS removes the limit.
    static constexpr Count DEFAULT_NUMBER_CONSISTENCY_CHECKS = 1;
    static constexpr Count UNBOUNDED_CONSISTENCY_CHECKS = UNBOUNDED;
    static constexpr bool DEFAULT_KALMAN_MEASUREMENT_UPDATE = false;
    static constexpr MissingInputs DEFAULT_MISSING_INPUTS = HOLD_INPUTS;
    // The diagonal of the state error covariance a Kalman run starts from.
    static constexpr double DEFAULT_KALMAN_INITIAL_COVARIANCE = 1e-8;
    // Under the Kalman filter, compare each output within its own sensor noise, as the other filters do.
    static constexpr double KALMAN_THRESHOLD_IS_NOISE = -1.0;

    // Returns the one shared instance held in m_pInstance.
    static Parameters& getInstance();
    // Releases the instance held in m_pInstance.
    static void destroy();

    // Copying is deleted so that no second, diverging set of parameters can exist beside the
    // instance.
    Parameters(const Parameters&) = delete;
    Parameters& operator=(const Parameters&) = delete;

    // Setters refuse out-of-range values with std::invalid_argument.
    void setFilterType(FilterType type);
    // This setter is declared out of line, like the other setters without a body here. They may
    // refuse a value with std::invalid_argument, while the inline setters never do.
    void setMaximumCandidateCount(Count count);
    void setMaximumCandidatesToTry(Count count);
    void setMaximumCandidateGenerationTime(Count time);
    void setDefaultCandidateGenerationTime(Count time);
    void setHistoryTime(double time);
    // Stores the count unchecked, so any Count is accepted, including
    // UNBOUNDED_BACKTRACKING_COMMAND_COUNT.
    void setBacktrackingCommandCount(Count count) { m_backtrackingCommandCount = count; }
    void setBacktrackingLocationCount(Count count) { m_backtrackingLocationCount = count; }
    void setMaximumCandidateSize(Count size);
    void setMinimumCandidateProbability(double probability);
    // Stores the flag unchecked. RunInitializer reads it when it builds the initial HybridState.
    void setUsingDependencyGraphs(bool use) { m_usingDependencyGraphs = use; }
    void setNumberOfPotentialCandidateToGenerate(Count count);
    void setIntegratorType(IntegratorType type);
    void setNoiseType(NoiseType type);
    void setNumberOfSamples(Count count);
    void setTransitionType(TransitionType type);
    void setTestNewerCandidatesFirst(bool first) { m_testNewerCandidatesFirst = first; }
    void setGenerateUniqueCandidates(bool unique) { m_generateUniqueCandidates = unique; }
    void setOnsetInterval(bool every) { m_onsetInterval = every; }
    void setNumberOfConsistencyChecks(Count count);
    void setKalmanMeasurementUpdate(bool update) { m_kalmanMeasurementUpdate = update; }
    void setMissingInputs(MissingInputs missing) { m_missingInputs = missing; }
    // This covariance becomes the diagonal of the initial state error covariance. RunInitializer
    // applies it only when the filter type is KALMAN_FILTER.
    void setKalmanInitialCovariance(double variance);
    // KALMAN_THRESHOLD_IS_NOISE, or the noise every output is compared within under the Kalman filter.
    void setKalmanThreshold(double threshold);
    // Exact: a candidate that propagation accepts must also have a witness (see WitnessSearch).
    void setExactConsistency(bool exact) { m_exactConsistency = exact; }

    // Each getter returns its field unchanged, with no sentinel translation. Callers must compare
    // against UNBOUNDED themselves.
    FilterType getFilterType() const { return m_filterType; }
    Count getMaximumCandidateCount() const { return m_maximumCandidateCount; }
    Count getMaximumCandidatesToTry() const { return m_maximumCandidatesToTry; }
    Count getMaximumCandidateGenerationTime() const { return m_maximumCandidateGenerationTime; }
    Count getDefaultCandidateGenerationTime() const { return m_defaultCandidateGenerationTime; }
    double getHistoryTime() const { return m_historyTime; }
    Count getBacktrackingCommandCount() const { return m_backtrackingCommandCount; }
    Count getBacktrackingLocationCount() const { return m_backtrackingLocationCount; }
    Count getMaximumCandidateSize() const { return m_maximumCandidateSize; }
    double getMinimumCandidateProbability() const { return m_minimumCandidateProbability; }
    bool isUsingDependencyGraphs() const { return m_usingDependencyGraphs; }
    Count getNumberOfPotentialCandidateToGenerate() const { return m_numberOfPotentialCandidates; }
    IntegratorType getIntegratorType() const { return m_integratorType; }
    NoiseType getNoiseType() const { return m_noiseType; }
    Count getNumberOfSamples() const { return m_numberOfSamples; }
    TransitionType getTransitionType() const { return m_transitionType; }
    bool isTestNewerCandidatesFirst() const { return m_testNewerCandidatesFirst; }
    bool isGenerateUniqueCandidates() const { return m_generateUniqueCandidates; }
    // Whether the search goes on through every onset time of the fault sets it holds.
    bool isOnsetInterval() const { return m_onsetInterval; }
    Count getNumberOfConsistencyChecks() const { return m_numberOfConsistencyChecks; }
    bool isKalmanMeasurementUpdate() const { return m_kalmanMeasurementUpdate; }
    MissingInputs getMissingInputs() const { return m_missingInputs; }
    double getKalmanInitialCovariance() const { return m_kalmanInitialCovariance; }
    double getKalmanThreshold() const { return m_kalmanThreshold; }
    bool isExactConsistency() const { return m_exactConsistency; }

    // Leaves the default generation time, both backtracking counts and the number
    // of potential candidates as they are.
    void reset();
    // Declared here and defined out of line. It reports on the current field values.
    bool areValuesDefault() const;
    bool isCandidateGenerationBounded() const;
    bool invariant() const;

private:
    // The constructor is private, so only members of the class can create the instance.
    Parameters();

    // Owns the shared instance.
    static std::unique_ptr<Parameters> m_pInstance;

    FilterType m_filterType;
    Count m_maximumCandidateCount;
    Count m_maximumCandidatesToTry;
    Count m_maximumCandidateGenerationTime;
    // This field and the three other fields that reset leaves alone get their starting values from
    // in-class initializers, not from reset. This one starts at UNBOUNDED.
    Count m_defaultCandidateGenerationTime = UNBOUNDED;
    double m_historyTime;
    // Starts at DEFAULT_BACKTRACKING_COMMAND_COUNT, which is UNBOUNDED.
    Count m_backtrackingCommandCount = DEFAULT_BACKTRACKING_COMMAND_COUNT;
    Count m_backtrackingLocationCount = DEFAULT_BACKTRACKING_LOCATION_COUNT;
    Count m_maximumCandidateSize;
    double m_minimumCandidateProbability;
    bool m_usingDependencyGraphs;
    // Starts at DEFAULT_POTENTIAL_CANDIDATES, which is 1.
    Count m_numberOfPotentialCandidates = DEFAULT_POTENTIAL_CANDIDATES;
    IntegratorType m_integratorType;
    NoiseType m_noiseType;
    Count m_numberOfSamples;
    TransitionType m_transitionType;
    bool m_testNewerCandidatesFirst;
    bool m_generateUniqueCandidates;
    bool m_onsetInterval;
    Count m_numberOfConsistencyChecks;
    bool m_kalmanMeasurementUpdate;
    MissingInputs m_missingInputs;
    double m_kalmanInitialCovariance;
    double m_kalmanThreshold;
    // Starts false, so by default propagation alone decides consistency.
    bool m_exactConsistency = false;
};

} // namespace VexoParameters
