// Cost of reading and writing record lines, against the floor of merely
// scanning the same bytes for ';'. The stream mixes 100,000 sensor lines of
// 20 readings with 10,000 diagnosis lines, as a long recording would.
#include <zel/BoolValue.h>
#include <zel/DiagnosisData.h>
#include <zel/IntegerValue.h>
#include <zel/MessageDriver.h>
#include <zel/RealValue.h>
#include <zel/SensorData.h>
#include <zel/StringValue.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int SENSOR_LINES = 100000;
const int DIAGNOSIS_LINES = 10000;
const int READINGS = 20;

Zel::Value* reading(int sensor, int line) {
    switch (sensor % 4) {
    case 0:
        return new Zel::RealValue(24.0 + (line % 997) * 0.001237);
    case 1:
        return new Zel::IntegerValue(1700 + line % 50);
    case 2:
        return new Zel::BoolValue(line % 3 != 0);
    default:
        return new Zel::RealValue(-0.5 + (line % 89) * 0.0113);
    }
}

std::unique_ptr<Zel::ZelData> sensorRecord(int line) {
    Zel::ValueMap readings;
    for (int sensor = 0; sensor < READINGS; ++sensor) {
        readings.emplace("SENSOR_" + std::to_string(100 + sensor), reading(sensor, line));
    }
    auto record = std::make_unique<Zel::SensorData>(1718035200000 + line * 100, std::move(readings));
    record->source = "SDS";
    return record;
}

std::unique_ptr<Zel::ZelData> diagnosisRecord(int line) {
    Zel::CandidateSet candidates;
    for (int k = 0; k < 3; ++k) {
        Zel::ValueMap parameters{{"offset", new Zel::RealValue(-1.31 + k)}};
        Zel::FaultSet faults{Zel::Fault("EY" + std::to_string(240 + k), "StuckOpen"),
                             Zel::Fault("IT" + std::to_string(267 + line % 5), "Offset", parameters)};
        candidates.insert(Zel::Candidate(faults, 0.61 / (k + 1)));
    }
    auto record = std::make_unique<Zel::DiagnosisData>(1718035200000 + line * 1000, true, line % 2 == 0, candidates,
                                                       "ranked by the filter");
    record->source = "DA";
    return record;
}

std::vector<std::unique_ptr<Zel::ZelData>> mixedRecords() {
    std::vector<std::unique_ptr<Zel::ZelData>> records;
    int perDiagnosis = SENSOR_LINES / DIAGNOSIS_LINES;
    for (int line = 0; line < SENSOR_LINES; ++line) {
        records.push_back(sensorRecord(line));
        if (line % perDiagnosis == perDiagnosis - 1) {
            records.push_back(diagnosisRecord(line / perDiagnosis));
        }
    }
    return records;
}

const std::vector<std::unique_ptr<Zel::ZelData>>& records() {
    static const std::vector<std::unique_ptr<Zel::ZelData>> all = mixedRecords();
    return all;
}

const std::string& text() {
    static const std::string all = [] {
        std::ostringstream out;
        for (const auto& record : records()) {
            record->put(out);
        }
        return out.str();
    }();
    return all;
}

void report(benchmark::State& state, std::size_t recordCount) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text().size()));
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * recordCount), benchmark::Counter::kIsRate);
}

std::size_t countSemicolons(const std::vector<std::string>& pieces) {
    std::size_t found = 0;
    for (const std::string& piece : pieces) {
        found += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), ';'));
    }
    return found;
}

void scanForSemicolons(benchmark::State& state) {
    const std::vector<std::string> whole{text()};
    for (auto _ : state) {
        benchmark::DoNotOptimize(countSemicolons(whole));
    }
    report(state, records().size());
}

// Seconds of the fastest of several floor scans of the same pieces, taken in
// the same run as the reader so that the ratio survives a loaded machine.
double floorSeconds(const std::vector<std::string>& pieces) {
    double best = 0.0;
    for (int pass = 0; pass < 20; ++pass) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(countSemicolons(pieces));
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = pass == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

// Takes every queued record out and frees it, as a receiver would; returns
// how many there were.
std::size_t freeQueued(Zel::MessageDriver& driver) {
    std::size_t count = 0;
    while (driver.hasMessages()) {
        std::unique_ptr<Zel::ZelData> record(driver.getNextMessage());
        ++count;
    }
    return count;
}

// Parses the whole stream and takes every record out of the queue and frees
// it, as a receiver does.
void readRecords(benchmark::State& state) {
    const std::string& bytes = text();
    std::size_t count = 0;
    for (auto _ : state) {
        Zel::MessageDriver driver;
        driver.parseString(bytes, "bench");
        count = freeQueued(driver);
    }
    if (count != records().size()) {
        state.SkipWithError("the reader lost records");
    }
    report(state, records().size());
}

// The same stream handed over in pieces of about 64 KiB cut after a line,
// as a connector parses what it receives; records are freed as they come.
void readRecordsInChunks(benchmark::State& state) {
    const std::string& bytes = text();
    std::vector<std::string> chunks;
    for (std::size_t begin = 0; begin < bytes.size();) {
        std::size_t end = bytes.find('\n', std::min(begin + 65536, bytes.size() - 1)) + 1;
        chunks.push_back(bytes.substr(begin, end - begin));
        begin = end;
    }
    std::size_t count = 0;
    double readerSeconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Zel::MessageDriver driver;
        count = 0;
        for (const std::string& chunk : chunks) {
            driver.parseString(chunk, "bench");
            count += freeQueued(driver);
        }
        readerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (count != records().size()) {
        state.SkipWithError("the reader lost records");
    }
    report(state, records().size());
    // How many times the floor scan of the same chunks the reader takes.
    state.counters["x_floor"] = readerSeconds / static_cast<double>(state.iterations()) / floorSeconds(chunks);
}

void putRecords(benchmark::State& state) {
    std::string written;
    for (auto _ : state) {
        std::ostringstream out;
        for (const auto& record : records()) {
            record->put(out);
        }
        written = out.str();
        benchmark::DoNotOptimize(written.data());
    }
    if (written != text()) {
        state.SkipWithError("put wrote another text");
    }
    report(state, records().size());
}

} // namespace

BENCHMARK(scanForSemicolons)->Unit(benchmark::kMillisecond);
BENCHMARK(readRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(readRecordsInChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(putRecords)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
