// Diagnosis of gate-level circuits: the engine's conflict-directed best-first search against a plain
// exhaustive search over candidates of increasing size with the same consistency test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/engine/CloneSaving.h"
#include "bench/engine/StepCost.h"
#include "filters/ConstraintSystem.h"
#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "loading/Scenario.h"
#include "loading/Telemetry.h"
#include "loading/VASReader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "model/Transition.h"
#include "reasoning/Candidate.h"
#include "reasoning/ConsistencyTester.h"
#include "reasoning/HistoryEntry.h"
#include "reasoning/ReasoningEngine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Counts the candidate tests in the trace without keeping its text.
class TestCounter : public std::streambuf {
public:
    // Candidate tests found so far, counted as trace lines that begin with 'F'.
    long tests = 0;

protected:
    // With no put area set, std::streambuf sends every character here one at a time. Returning c
    // rather than EOF keeps the ostream good, so tracing continues.
    int overflow(int c) override {
        if (m_atLineStart && c == 'F') {
            ++tests;
        }
        m_atLineStart = c == '\n';
        return c;
    }

private:
    // Starts true so that an 'F' as the very first character counts.
    bool m_atLineStart = true;
};

// One loaded model with its initial state and scenario, and an engine over it.
struct Session {
    // The engine refers to the model and to a copy of initial, so the destructor resets engine,
    // then initial, then model.
    std::unique_ptr<VexoSystemModel::SystemModel> model;
    std::unique_ptr<const VexoSystemModel::HybridState> initial;
    std::unique_ptr<VexoReasoningEngine::ReasoningEngine> engine;
    std::vector<double> times;

    // Parameters and parsing state are reset first because harness files set global parameters;
    // without the reset, one Session's settings would carry into the next.
    Session(const std::string& modelFile, const std::string& harnessFile, const std::string& scenarioFile) {
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        model = std::make_unique<VexoSystemModel::SystemModel>();
        VexoReaders::Reader reader;
        if (!reader.readModel(*model, modelFile)) {
            throw std::runtime_error(reader.getErrorMessage());
        }
        // A null result means the harness failed to load; the reader's message is then thrown.
        initial.reset(reader.initializeModel(*model, harnessFile));
        if (!initial) {
            throw std::runtime_error(reader.getErrorMessage());
        }
        engine = std::make_unique<VexoReasoningEngine::ReasoningEngine>(*model, false);
        // The engine gets its own copy; initial stays here for building candidates by hand in
        // exhaustiveSearch and testerCost.
        engine->setInitialHybridState(new VexoSystemModel::HybridState(*initial));
        std::ifstream input(scenarioFile);
        VexoReaders_Impl::VASReader scenarioReader(input, engine->getScenario());
        // Reading up to time 1e9 each round loads the whole scenario into the engine's scenario.
        while (scenarioReader.hasMoreTelemetry()) {
            scenarioReader.getTelemetry(1e9);
        }
        // The times of the scenario entries become the step times; the last one is the end time
        // for the hand-built consistency tests.
        for (const auto& entry : engine->getScenario()) {
            times.push_back(entry.first);
        }
    }

    ~Session() {
        engine.reset();
        initial.reset();
        model.reset();
    }
};

// Filled by either search. complete turns false only when the exhaustive search stops at its
// limit. size is the number of faults in the answer found, or 0 when none was found.
struct SearchResult {
    double seconds = 0.0;
    long tested = 0;
    std::size_t size = 0;
    bool complete = true;
    double heapGrowth = 0.0; // bytes in use after the search minus before
};

// Steps the engine through every scenario time while its trace goes to a TestCounter.
// mallinfo2().uordblks is glibc's count of bytes in use, read before and after. size comes from
// the first current candidate, or 0 when there is none.
SearchResult engineSearch(Session& session) {
    TestCounter counter;
    std::ostream trace(&counter);
    session.engine->setTraceStream(trace);
    const std::size_t heapBefore = mallinfo2().uordblks;
    const auto start = Clock::now();
    for (const double t : session.times) {
        session.engine->step(t);
    }
    SearchResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The candidates tested stay held (current or removed), so this is what each one keeps.
    result.heapGrowth = double(mallinfo2().uordblks) - double(heapBefore);
    result.tested = counter.tests;
    const auto& current = session.engine->getCandidateManager().getCurrentCandidates();
    result.size = current.empty() ? 0 : (*current.begin())->size();
    // A stream with no buffer drops all output. It is static because the engine keeps referring to
    // it after counter and trace go out of scope here.
    static std::ostream discard(nullptr);
    session.engine->setTraceStream(discard);
    return result;
}

// Every set of k fault transitions at time 0, k = 0, 1, 2, ..., until one passes the same
// consistency test the engine uses; stops after `limit` tests.
SearchResult exhaustiveSearch(Session& session, long limit) {
    // Only transitions that change location count as faults; a transition from a location to
    // itself is left out.
    std::vector<const VexoSystemModel::Transition*> faults;
    for (const auto* transition : session.model->getTransitions()) {
        if (&transition->getFrom() != &transition->getTo()) {
            faults.push_back(transition);
        }
    }
    std::ostream discard(nullptr);
    auto& engine = *session.engine;
    // Built on the engine's own filter and scenario, so its test is the one the engine runs; its
    // trace is dropped.
    VexoReasoningEngine_Impl::ConsistencyTester tester(engine.getFilter(), engine.getScenario(),
                                                       session.model->getVariablePartition().outputs, false, discard);
    SearchResult result;
    const auto start = Clock::now();
    std::vector<std::size_t> chosen;
    // Extends chosen with left more indices, each above the last, so every set is visited once in
    // lexicographic order. At left == 0 it builds a candidate with all chosen faults at time 0 and
    // counts it as found when testConsistency returns false.
    std::function<bool(std::size_t, std::size_t)> choose = [&](std::size_t from, std::size_t left) {
        if (left == 0) {
            VexoCandidate::Candidate::TransitionMap transitions;
            for (const std::size_t i : chosen) {
                transitions.emplace(0.0, faults[i]);
            }
            VexoCandidate::Candidate candidate(transitions, VexoCandidate::Candidate::NOT_YET_PROPAGATED_TIME,
                                               *session.initial);
            ++result.tested;
            return !tester.testConsistency(candidate, session.times.back(), session.model->getVariables(),
                                           session.model->getBindings());
        }
        // The bound leaves room for the picks still to come: with 5 faults and left 2, i runs
        // 0..3. The loop also stops once the limit is reached.
        for (std::size_t i = from; i + left <= faults.size() && result.tested < limit; ++i) {
            chosen.push_back(i);
            const bool found = choose(i + 1, left - 1);
            chosen.pop_back();
            if (found) {
                return true;
            }
        }
        return false;
    };
    // k = 0 tests the fault-free candidate once, then all pairs, triples and so on. The first size
    // with a hit ends the search. Hitting the limit marks the result incomplete. If every size is
    // tried without a hit, size stays 0 and complete stays true.
    for (std::size_t k = 0; k <= faults.size(); ++k) {
        if (choose(0, k)) {
            result.size = k;
            break;
        }
        if (result.tested >= limit) {
            result.complete = false;
            break;
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result;
}

// Cap on candidate tests for the exhaustive search, so large circuits end in bounded time.
constexpr long EXHAUSTIVE_LIMIT = 200000;

// Rates divide tests by wall seconds; ratio is exhaustive time over engine time.
void report(benchmark::State& state, const SearchResult& engine, const SearchResult& exhaustive) {
    state.counters["size"] = double(engine.size);
    state.counters["engine_ms"] = engine.seconds * 1e3;
    state.counters["engine_tested"] = double(engine.tested);
    state.counters["engine_tests_per_s"] = engine.tested / engine.seconds;
    state.counters["engine_heap_bytes_per_candidate"] = engine.tested > 0 ? engine.heapGrowth / engine.tested : 0.0;
    state.counters["exhaustive_size"] = double(exhaustive.size);
    state.counters["exhaustive_ms"] = exhaustive.seconds * 1e3;
    state.counters["exhaustive_tested"] = double(exhaustive.tested);
    state.counters["exhaustive_tests_per_s"] = exhaustive.tested / exhaustive.seconds;
    // When the exhaustive search hit its limit the ratio is a lower bound.
    state.counters["exhaustive_complete"] = exhaustive.complete ? 1 : 0;
    state.counters["ratio"] = exhaustive.seconds / engine.seconds;
}

// Each iteration loads a fresh Session for each search, so the exhaustive search never sees the
// engine's stepped state. The braces free the first session before the second loads. Only the last
// iteration's results are reported.
void runBoth(benchmark::State& state, const std::string& model, const std::string& harness,
             const std::string& scenario) {
    SearchResult engine;
    SearchResult exhaustive;
    for (auto _ : state) {
        {
            Session session(model, harness, scenario);
            engine = engineSearch(session);
        }
        Session session(model, harness, scenario);
        exhaustive = exhaustiveSearch(session, EXHAUSTIVE_LIMIT);
    }
    report(state, engine, exhaustive);
}

const std::string DATA = ZEL_DATA_DIR;

// Expects folder/circuit.vam, folder/circuit.vah and folder/scenarios/observation.vas under the
// data directory.
void shipped(benchmark::State& state, const std::string& circuit, const std::string& observation) {
    const std::string folder = DATA + "/benchmarks/" + circuit + "/";
    runBoth(state, folder + circuit + ".vam", folder + circuit + ".vah", folder + "scenarios/" + observation + ".vas");
}

// A layered random circuit of NAND, AND, OR and NOT gates over 16 inputs, fixed by its seed; the
// outputs are the wires no gate reads. Faults flip chosen gates' outputs in the observation.
struct GeneratedCircuit {
    // op is 'N', 'A', 'O' or 'I'; a and b are wire indices. Wires 0..15 are inputs and gate g
    // drives wire 16+g. 'I' reads only a.
    struct Gate {
        char op;
        int a;
        int b;
    };
    int inputs = 16;
    std::vector<Gate> gates;
    std::vector<int> outputs;

    // The fixed seed makes the same size give the same circuit on every run. next() is a linear
    // congruential step whose upper bits are reduced modulo bound.
    explicit GeneratedCircuit(int size) {
        unsigned long seed = 12345;
        auto next = [&seed](int bound) {
            seed = seed * 6364136223846793005ul + 1442695040888963407ul;
            return int((seed >> 33) % unsigned(bound));
        };
        std::vector<bool> read(inputs + size, false);
        for (int g = 0; g < size; ++g) {
            const int wires = inputs + g;
            // Mostly recent wires, so the circuit is deep rather than flat.
            const int a = std::max(0, wires - 1 - next(std::min(wires, 24)));
            const int b = next(wires);
            gates.push_back({"NAOI"[next(4)], a, b});
            // b is marked as read even for 'I' gates, which ignore it, so such a wire never
            // becomes an output.
            read[a] = read[b] = true;
        }
        // Only gate wires can be outputs; an unread input is not one.
        for (int w = inputs; w < inputs + size; ++w) {
            if (!read[w]) {
                outputs.push_back(w);
            }
        }
    }

    // Returns every wire, inputs first, then each gate in order. Gates read only earlier wires, so
    // one pass suffices. An index listed twice in flipped inverts twice and cancels.
    std::vector<bool> evaluate(const std::vector<bool>& in, const std::vector<int>& flipped) const {
        std::vector<bool> wire(in);
        for (std::size_t g = 0; g < gates.size(); ++g) {
            const bool a = wire[gates[g].a];
            const bool b = wire[gates[g].b];
            bool v = gates[g].op == 'N'   ? !(a && b)
                     : gates[g].op == 'A' ? (a && b)
                     : gates[g].op == 'O' ? (a || b)
                                          : !a;
            for (const int f : flipped) {
                if (f == int(g)) {
                    v = !v;
                }
            }
            wire.push_back(v);
        }
        return wire;
    }

    static std::string name(int w) { return "w" + std::to_string(w); }

    // Each wire becomes a Boolean variable and each gate a component with nominal and faulty
    // locations. The constraint ties the gate's output to its function only in nominal, and an
    // unguarded transition with 0.01 leads to faulty.
    std::string modelText() const {
        std::ostringstream text;
        for (std::size_t w = 0; w < inputs + gates.size(); ++w) {
            text << "Variable " << name(int(w)) << " Boolean false NONE\n";
        }
        for (std::size_t g = 0; g < gates.size(); ++g) {
            text << "Component gate" << g << "\nLocation nominal gate" << g << "\nLocation faulty gate" << g << "\n";
        }
        for (std::size_t g = 0; g < gates.size(); ++g) {
            const std::string a = name(gates[g].a);
            const std::string b = name(gates[g].b);
            const char op = gates[g].op;
            const std::string f = op == 'N'   ? "!(" + a + "&" + b + ")"
                                  : op == 'A' ? "(" + a + "&" + b + ")"
                                  : op == 'O' ? "(" + a + "|" + b + ")"
                                              : "!" + a;
            text << "Constraint " << name(inputs + int(g)) << "=(" << f << ") gate" << g << ".nominal false\n";
        }
        for (std::size_t g = 0; g < gates.size(); ++g) {
            text << "Transition gate" << g << ".nominal gate" << g << ".faulty 0.01 UNGUARDED\n";
        }
        return text.str();
    }

    // All gates start nominal, and both inputs and outputs are declared as InputVariable. The
    // parameters give candidate count 1, size bound largestSize and dependency graphs off.
    std::string harnessText(int largestSize) const {
        std::ostringstream text;
        for (std::size_t g = 0; g < gates.size(); ++g) {
            text << "Component gate" << g << " nominal\n";
        }
        for (int w = 0; w < inputs; ++w) {
            text << "InputVariable " << name(w) << "\n";
        }
        for (const int w : outputs) {
            text << "InputVariable " << name(w) << "\n";
        }
        text << "Parameter maximumcandidatecount 1\nParameter maximumcandidatesize " << largestSize
             << "\nParameter usedependencygraphs false\n";
        return text.str();
    }

    // Whether one faulty gate alone explains the outputs: a faulty gate's output is free, and
    // with a single fault everything upstream of it is nominal.
    bool oneGateExplains(const std::vector<bool>& in, const std::vector<bool>& observed) const {
        // The fault-free outputs cannot match, because scenarioText calls this only when the flips
        // are visible, so flipping each gate in turn covers both values a free output could take.
        for (int g = 0; g < int(gates.size()); ++g) {
            const std::vector<bool> wire = evaluate(in, {g});
            bool same = true;
            for (const int w : outputs) {
                same = same && wire[w] == observed[w];
            }
            if (same) {
                return true;
            }
        }
        return false;
    }

    // Observation of the first input pattern under which the flipped gates change some output,
    // and which, for several faults, no single faulty gate explains.
    std::string scenarioText(int faults) const {
        // Each attempt draws 16 new inputs from bit 40 of the generator and shifts the flipped
        // gates. With 100 gates and 2 faults, attempt 0 flips gates 50 and 70, and attempt 1 flips
        // 53 and 77. Coinciding indices cancel and fail the visibility check.
        unsigned long seed = 777;
        for (int attempt = 0; attempt < 100000; ++attempt) {
            std::vector<bool> in;
            for (int w = 0; w < inputs; ++w) {
                seed = seed * 6364136223846793005ul + 1442695040888963407ul;
                in.push_back(((seed >> 40) & 1u) != 0);
            }
            std::vector<int> flipped;
            for (int f = 0; f < faults; ++f) {
                flipped.push_back((int(gates.size()) / 2 + f * int(gates.size()) / 5 + attempt * (3 + 4 * f)) %
                                  int(gates.size()));
            }
            const std::vector<bool> good = evaluate(in, {});
            const std::vector<bool> bad = evaluate(in, flipped);
            bool visible = false;
            for (const int w : outputs) {
                visible = visible || good[w] != bad[w];
            }
            if (!visible || (faults > 1 && oneGateExplains(in, bad))) {
                continue;
            }
            // Inputs and outputs are all observed at time 0; the input values are in as given,
            // since evaluate copies them first.
            std::ostringstream text;
            for (int w = 0; w < inputs; ++w) {
                text << "0 OBSERVE " << name(w) << (bad[w] ? " true\n" : " false\n");
            }
            for (const int w : outputs) {
                text << "0 OBSERVE " << name(w) << (bad[w] ? " true\n" : " false\n");
            }
            return text.str();
        }
        throw std::runtime_error("no input pattern shows the faults");
    }
};

// mkstemp only supplies a unique name. That file is closed and removed, and the text goes to the
// name with the extension appended.
std::string writeTemporary(const std::string& text, const std::string& extension) {
    char pattern[] = "/tmp/diagnosisXXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    std::remove(pattern);
    const std::string name = std::string(pattern) + extension;
    std::ofstream(name) << text;
    return name;
}

// range(0) is the gate count and range(1) the fault count, which is also the harness's size bound.
// The temporary files are removed after the run.
void generated(benchmark::State& state) {
    const GeneratedCircuit circuit(int(state.range(0)));
    const int faults = int(state.range(1));
    const std::string model = writeTemporary(circuit.modelText(), ".vam");
    const std::string harness = writeTemporary(circuit.harnessText(faults), ".vah");
    const std::string scenario = writeTemporary(circuit.scenarioText(faults), ".vas");
    runBoth(state, model, harness, scenario);
    state.counters["outputs"] = double(circuit.outputs.size());
    for (const std::string& file : {model, harness, scenario}) {
        std::remove(file.c_str());
    }
}

// Many independent components, each a level that drifts down slowly once its component leaks, read
// by a sensor at every second; the first leak begins at `firstFault`, a second one in another
// component at two thirds of the run. A slow drift is seen some steps after it begins, so single
// faults at several past times fit for a while; the default harness keeps the whole history.
struct DriftingComponents {
    // A component's index picks its fault: 0 leaks from firstFault, 1 from secondFault, and all
    // others never.
    int components;
    int steps;
    int firstFault;
    int secondFault;
    // Drop in level per second of a leak, used both in the model's leak constraint and in the
    // scenario's readings.
    static constexpr double RATE = 0.01;

    // Per component: state x, observed y equal to x, xD = 0 while ok and -RATE while leaking, and
    // an ok-to-leak transition with 0.001.
    std::string modelText() const {
        std::ostringstream text;
        for (int i = 0; i < components; ++i) {
            const std::string c = "C" + std::to_string(i);
            text << "Component " << c << "\nVariable " << c << ".x Real true NONE\nVariable " << c
                 << ".y Real false NONE\nLocation " << c << ".ok " << c << "\nLocation " << c << ".leak " << c << "\n";
        }
        for (int i = 0; i < components; ++i) {
            const std::string c = "C" + std::to_string(i);
            text << "Constraint " << c << ".xD=0 " << c << ".ok true\nConstraint " << c << ".xD=-" << RATE << " " << c
                 << ".leak true\nConstraint " << c << ".y=" << c << ".x NONE true\nTransition " << c << ".ok " << c
                 << ".leak 0.001 UNGUARDED\n";
        }
        return text.str();
    }

    std::string harnessText() const {
        std::ostringstream text;
        for (int i = 0; i < components; ++i) {
            const std::string c = "C" + std::to_string(i);
            text << "Component " << c << " ok\nOutputVariable " << c << ".y 0.05\nStateVariable " << c
                 << ".x 10 0.001\n";
        }
        text << "Parameter noiseModel constant\n";
        return text.str();
    }

    // Components without a fault get onset = steps, which t never exceeds. Levels drop only after
    // onset: with firstFault 25, t=25 still reads 10, and t=30 reads 10 - 0.01*5 = 9.95.
    std::string scenarioText() const {
        std::ostringstream text;
        for (int t = 0; t < steps; ++t) {
            for (int i = 0; i < components; ++i) {
                double level = 10.0;
                const int onset = i == 0 ? firstFault : i == 1 ? secondFault : steps;
                if (t > onset) {
                    level -= RATE * (t - onset);
                }
                text << t << " OBSERVE C" << i << ".y " << level << "\n";
            }
        }
        return text.str();
    }
};

// Heap in use, sampled at every candidate test: what the search holds at its busiest.
class PeakHeapSampler : public std::streambuf {
public:
    // Starts at the heap in use when the sampler is built, so peak never falls below that.
    long tests = 0;
    std::size_t peak = mallinfo2().uordblks;

protected:
    int overflow(int c) override {
        if (m_atLineStart && c == 'F') {
            ++tests;
            peak = std::max(peak, std::size_t(mallinfo2().uordblks));
        }
        m_atLineStart = c == '\n';
        return c;
    }

private:
    bool m_atLineStart = true;
};

// The second leak starts at two thirds of the steps in integer arithmetic: 100 steps gives 66 and
// 300 gives 200.
void twoFaults(benchmark::State& state) {
    const DriftingComponents system{int(state.range(0)), int(state.range(1)), int(state.range(2)),
                                    int(state.range(1)) * 2 / 3};
    const std::string model = writeTemporary(system.modelText(), ".vam");
    const std::string harness = writeTemporary(system.harnessText(), ".vah");
    const std::string scenario = writeTemporary(system.scenarioText(), ".vas");
    for (auto _ : state) {
        // Loading counts too: the scenario's readings are part of what a run holds.
        const std::size_t heapBefore = mallinfo2().uordblks;
        PeakHeapSampler sampler;
        Session session(model, harness, scenario);
        std::ostream trace(&sampler);
        session.engine->setTraceStream(trace);
        const auto start = Clock::now();
        for (const double t : session.times) {
            session.engine->step(t);
        }
        state.counters["seconds"] = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["peak_heap_MB"] = double(sampler.peak - heapBefore) / 1e6;
        state.counters["tested"] = double(sampler.tests);
        // History entries still alive at this point, while the session holds them.
        state.counters["states_kept"] = double(VexoCandidate::HistoryEntry::getLiveCount());
        const auto& current = session.engine->getCandidateManager().getCurrentCandidates();
        // -1 marks a run that ended with no current candidate.
        state.counters["faults"] = current.empty() ? -1.0 : double((*current.begin())->size());
        // The trace is switched away from the iteration's local sampler to a static stream that
        // outlives it.
        static std::ostream discard(nullptr);
        session.engine->setTraceStream(discard);
    }
    for (const std::string& file : {model, harness, scenario}) {
        std::remove(file.c_str());
    }
}

// The fault-free candidate and every single-fault one (one fault transition at time 0).
std::vector<VexoCandidate::Candidate::TransitionMap> singleFaults(const Session& session) {
    // Starts with one empty map, the fault-free candidate; each location-changing transition adds
    // one single-fault map at time 0.
    std::vector<VexoCandidate::Candidate::TransitionMap> candidates(1);
    for (const auto* transition : session.model->getTransitions()) {
        if (&transition->getFrom() != &transition->getTo()) {
            candidates.push_back({{0.0, transition}});
        }
    }
    return candidates;
}

// Processor time and heap per tested candidate: each candidate tested by `filter` through the
// whole scenario, over `rounds` rounds of all the candidates.
StepCost testerCost(Session& session, VexoFilters::Filter& filter, int rounds) {
    // A new tester is built over the given filter on each call. Candidates cycle through next %
    // size, so rounds*size tests cover each candidate rounds times: with 5 candidates and 20
    // rounds, 100 tests. DoNotOptimize keeps the result from being discarded.
    std::ostream discard(nullptr);
    VexoReasoningEngine_Impl::ConsistencyTester tester(filter, session.engine->getScenario(),
                                                       session.model->getVariablePartition().outputs, false, discard);
    const auto candidates = singleFaults(session);
    std::size_t next = 0;
    return StepCost::measure(rounds * static_cast<int>(candidates.size()), [&] {
        VexoCandidate::Candidate candidate(candidates[next++ % candidates.size()],
                                           VexoCandidate::Candidate::NOT_YET_PROPAGATED_TIME, *session.initial);
        benchmark::DoNotOptimize(tester.testConsistency(candidate, session.times.back(), session.model->getVariables(),
                                                        session.model->getBindings()));
    });
}

constexpr int TESTER_ROUNDS = 20;

// Candidate tests on the shipped tank (a hybrid model, so every test runs filter steps) by the
// constraint filter, then by the same filter saving its state by clones, in the same run:
// tests_per_s and heap per tested candidate for both, and x_clone_save, the reference's time per
// test over the filter's.
void testedCandidates(benchmark::State& state) {
    const std::string folder = DATA + "/models/";
    Session session(folder + "tank.vam", folder + "tank.vah", folder + "tank-stuck-valve.vas");
    VexoFilters_Impl::ConstraintSystem filter(*session.model);
    CloneSaving<VexoFilters_Impl::ConstraintSystem> reference(*session.model);
    StepCost cost;
    for (auto _ : state) {
        cost = testerCost(session, filter, TESTER_ROUNDS);
    }
    const StepCost before = testerCost(session, reference, TESTER_ROUNDS);
    state.counters["candidates"] = double(singleFaults(session).size());
    state.counters["tests_per_s"] = 1.0 / cost.seconds;
    state.counters["allocations_per_test"] = cost.allocations;
    state.counters["bytes_per_test"] = cost.bytes;
    state.counters["clone_save_tests_per_s"] = 1.0 / before.seconds;
    state.counters["clone_save_allocations_per_test"] = before.allocations;
    state.counters["clone_save_bytes_per_test"] = before.bytes;
    state.counters["x_clone_save"] = before.seconds / cost.seconds;
}

// Used only by writeGenerated; 400 matches the largest Generated benchmark, so those files equal
// what that benchmark runs.
const int GENERATED_SIZES[] = {400, 1000};

// The first line of expected.tsv is skipped as a header. Each later line's first two tab fields
// name the circuit and the observation, and other fields are ignored. A missing file registers
// nothing.
void registerShipped() {
    std::ifstream answers(DATA + "/benchmarks/expected.tsv");
    std::string line;
    std::getline(answers, line);
    while (std::getline(answers, line)) {
        std::istringstream fields(line);
        std::string circuit;
        std::string observation;
        std::getline(fields, circuit, '\t');
        std::getline(fields, observation, '\t');
        benchmark::RegisterBenchmark(("Shipped/" + observation).c_str(), shipped, circuit, observation)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
}

// The generated circuits as files, for comparing with other diagnosis programs
// (bench/sat/compare_diagnosis.py): gGATES.vam, and gGATES-fFAULTS.vah and .vas.
void writeGenerated(const std::string& folder) {
    // Seeds are fixed and the harness bound equals the fault count, so g400-f1 and g400-f2 match
    // the Generated runs with 400 gates and 1 or 2 faults.
    for (const int size : GENERATED_SIZES) {
        const GeneratedCircuit circuit(size);
        const std::string stem = folder + "/g" + std::to_string(size);
        std::ofstream(stem + ".vam") << circuit.modelText();
        for (int faults = 1; faults <= 5; ++faults) {
            const std::string variant = stem + "-f" + std::to_string(faults);
            std::ofstream(variant + ".vah") << circuit.harnessText(faults);
            std::ofstream(variant + ".vas") << circuit.scenarioText(faults);
        }
    }
}

} // namespace

// The file-writing mode returns before any benchmark is registered. All registration happens
// before Initialize, and RunSpecifiedBenchmarks applies any filter flag to the whole set.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-generated") {
        writeGenerated(argv[2]);
        return 0;
    }
    registerShipped();
    benchmark::RegisterBenchmark("TestedCandidates/tank", testedCandidates)->Iterations(1);
    // The product gives six runs: 20, 100 and 400 gates, each with 1 and 2 faults.
    benchmark::RegisterBenchmark("Generated", generated)
        ->ArgsProduct({{20, 100, 400}, {1, 2}})
        ->ArgNames({"gates", "faults"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // Components, scenario seconds, onset of the first leak.
    benchmark::RegisterBenchmark("TwoFaults", twoFaults)
        ->Args({200, 100, 25})
        ->Args({200, 300, 25})
        ->Args({200, 300, 75})
        ->Args({200, 1000, 25})
        ->ArgNames({"components", "steps", "first"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
