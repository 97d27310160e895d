// Sensor records of 20 readings over loopback: from one connector to another,
// from a data source through scenario-recorder into its recording file, and,
// as the floor, the same bytes over a plain TCP connection, one way and as an
// echo that comes back to the sender. "Latency" runs send one record at a
// time and time its arrival (median and 99th percentile in microseconds);
// "Throughput" runs send batches back to back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

#include "bench/connectors/ConnectorPaths.h"
#include "bench/connectors/PlainTcpEchoPath.h"
#include "bench/connectors/PlainTcpPath.h"
#include <zel/RunHome.h>
#include <zel/SensorData.h>
#include <zel/Value.h>

using Clock = ArrivalLog::Clock;

namespace {

// The path objects live in main's inner block and are reached only through these pointers. The
// Path lambdas dereference them, so no benchmark may run before main sets them or after that block
// ends.
PlainTcpPath* plainPath = nullptr;
PlainTcpEchoPath* echoPath = nullptr;
ConnectorPaths* connectorPaths = nullptr;
// Shared by every benchmark and only ever growing. Each new number is above any that a path's
// ArrivalLog has already seen, so an earlier arrival can never satisfy a new await.
std::int64_t nextSequence = 0;

// The record's "seq" reading and its first constructor argument both carry the sequence: the text
// paths read "seq", SinkCallback reads the timestamp. The other 19 readings are booleans when k %
// 3 == 0 (k=6 gives true), doubles when k % 3 == 1 (k=1 gives 13.5), and integers otherwise (k=2
// gives 200).
Zel::SensorData sensorRecord(std::int64_t sequence) {
    Zel::ValueMap readings;
    readings["seq"] = Zel::Value::v(static_cast<int>(sequence));
    for (int k = 1; k < 20; ++k) {
        const std::string name = "sensor" + std::to_string(k);
        if (k % 3 == 0) {
            readings[name] = Zel::Value::v(k % 2 == 0);
        } else if (k % 3 == 1) {
            readings[name] = Zel::Value::v(12.5 + k);
        } else {
            readings[name] = Zel::Value::v(k * 100);
        }
    }
    return Zel::SensorData(sequence, std::move(readings));
}

std::string textOf(const Zel::ZelData& record) {
    std::ostringstream text;
    record.put(text);
    return text.str();
}

// Plain function pointers, so only captureless lambdas fit, and these reach their path objects
// only through the globals above.
struct Path {
    void (*send)(std::int64_t sequence);
    ArrivalLog& (*arrivals)();
};

const Path kPlain{[](std::int64_t s) { plainPath->send(textOf(sensorRecord(s))); },
                  []() -> ArrivalLog& { return plainPath->arrivals(); }};
const Path kPlainEcho{[](std::int64_t s) { echoPath->send(textOf(sensorRecord(s))); },
                      []() -> ArrivalLog& { return echoPath->arrivals(); }};
const Path kDirect{[](std::int64_t s) { connectorPaths->sendDirect(sensorRecord(s)); },
                   []() -> ArrivalLog& { return connectorPaths->directArrivals(); }};
const Path kRecorder{[](std::int64_t s) { connectorPaths->sendToRecorder(sensorRecord(s)); },
                     []() -> ArrivalLog& { return connectorPaths->recordedArrivals(); }};

// Sorts a copy and truncates the index: with 20000 samples the median is element
// floor(0.5*19999)=9999 and p99 is element 19799. values must not be empty.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Each iteration runs from just before the send to the arrival time stamped by the receiving side,
// not to when await returns. That time goes to SetIterationTime, which UseManualTime reports.
void latency(benchmark::State& state, const Path& path) {
    std::vector<double> micros;
    for (auto _ : state) {
        const std::int64_t sequence = ++nextSequence;
        const Clock::time_point sent = Clock::now();
        path.send(sequence);
        Clock::time_point at;
        // await gives up after 5 s without the sequence; the run ends with an error instead of
        // hanging.
        if (!path.arrivals().await(sequence, &at)) {
            state.SkipWithError("record lost");
            return;
        }
        const double elapsed = std::chrono::duration<double>(at - sent).count();
        state.SetIterationTime(elapsed);
        micros.push_back(elapsed * 1e6);
    }
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

// Sends a whole batch back to back and waits only for its last record; records of one path arrive
// in order, so that arrival covers the batch. With nextSequence 40000 and batch 1000, it sends
// 40001..41000 and awaits 41000.
void throughput(benchmark::State& state, const Path& path) {
    const std::int64_t batch = state.range(0);
    for (auto _ : state) {
        const std::int64_t first = nextSequence + 1;
        nextSequence += batch;
        for (std::int64_t s = first; s <= nextSequence; ++s) {
            path.send(s);
        }
        Clock::time_point at;
        if (!path.arrivals().await(nextSequence, &at)) {
            state.SkipWithError("records lost");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}

} // namespace

// Manual time uses the send-to-arrival spans measured in latency(); the path through the recorder
// runs 5000 iterations, the others 20000.
BENCHMARK_CAPTURE(latency, PlainTcp, kPlain)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(latency, PlainTcpEcho, kPlainEcho)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(latency, ConnectorToConnector, kDirect)->UseManualTime()->Iterations(20000);
BENCHMARK_CAPTURE(latency, ThroughRecorderToFile, kRecorder)->UseManualTime()->Iterations(5000);
// The argument is the batch size, and real time is reported because the receiving work happens on
// threads other than the one running the loop.
BENCHMARK_CAPTURE(throughput, PlainTcp, kPlain)->Arg(1000)->UseRealTime();
BENCHMARK_CAPTURE(throughput, PlainTcpEcho, kPlainEcho)->Arg(1000)->UseRealTime();
BENCHMARK_CAPTURE(throughput, ConnectorToConnector, kDirect)->Arg(1000)->UseRealTime();
BENCHMARK_CAPTURE(throughput, ThroughRecorderToFile, kRecorder)->Arg(1000)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Zel::RunHome home(false);
    {
        // The paths are destroyed at the end of this block, before Shutdown and before home.
        // ConnectorPaths's constructor returns only after the recorder and loader report ready.
        PlainTcpPath plain;
        PlainTcpEchoPath plainEcho;
        ConnectorPaths paths(ZEL_RECORDER_PATH, home.path() + "/bench.log");
        // The globals are set only after all three paths are built, just before any benchmark
        // runs.
        plainPath = &plain;
        echoPath = &plainEcho;
        connectorPaths = &paths;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
