// vexo-da MAPPING [--profile-memory]: the diagnostic algorithm of a run on
// the Vexo engine (ports from $ZEL_HOME/Zel.cfg). It answers every reading
// with a diagnosis and a profiling record and terminates once the scenario
// has ended.
#include <stdlib.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include "peers/common/RecordInbox.h"
#include "peers/common/StopSignal.h"
#include "peers/da/HeapPeakSegment.h"
#include "peers/da/SignalMapping.h"
#include "peers/da/VexoAlgorithm.h"
#include <zel/ConnectorFactory.h>
#include <zel/ScenarioStatusData.h>
#include <zel/ZelConfig.h>
#include <zel/ZelConnector.h>
#include <zel/ZelException.h>

namespace {

// Set in the environment of the profiled process this one becomes.
const char PROFILED[] = "VEXO_DA_PROFILED";

std::string zelHome() {
    const char* home = getenv("ZEL_HOME");
    return home == nullptr ? "" : home;
}

// The profiler must be in the process before its first allocation, so the
// process prepares the segment and starts again with the library preloaded.
// Without the library under ZEL_HOME it runs unprofiled.
void becomeProfiled(char** argv) {
    const std::optional<HeapPeakSegment> segment = HeapPeakSegment::prepare(zelHome());
    if (!segment) {
        std::cerr << "vexo-da: no memory profiler at " << HeapPeakSegment::libraryPath(zelHome())
                  << "; peak heap is reported as 0" << std::endl;
        return;
    }
    setenv("LD_PRELOAD", HeapPeakSegment::libraryPath(zelHome()).c_str(), 1);
    setenv(PROFILED, "1", 1);
    execv("/proc/self/exe", argv);
    segment->remove();
    std::cerr << "vexo-da: could not restart with the memory profiler" << std::endl;
}

// Without a configuration the connector fails later, with its own message.
bool playsInLockStep() {
    try {
        const Zel::ZelConfig* config = Zel::ZelConfig::getInstance();
        return config != nullptr && config->isTrue(Zel::ZelConfig::LOCK_STEP);
    } catch (const Zel::ZelException&) {
        return false;
    }
}

int diagnose(VexoAlgorithm& algorithm) {
    RecordInbox inbox;
    std::unique_ptr<Zel::ZelConnector> connector;
    try {
        connector.reset(Zel::ConnectorFactory::getDAConnector(&inbox));
    } catch (const Zel::ZelException& e) {
        std::cerr << "vexo-da: " << e.what() << std::endl;
        return 1;
    }
    const Zel::ScenarioStatusData ready(Zel::ScenarioStatusData::DA_READY);
    connector->sendMessage(&ready);
    while (!algorithm.terminated()) {
        std::unique_ptr<Zel::ZelData> record = inbox.next(RecordInbox::Clock::time_point::max());
        if (!record) {
            return StopSignal::raised() ? 0 : 1;
        }
        for (const std::unique_ptr<Zel::ZelData>& reply : algorithm.handle(*record)) {
            if (!connector->sendMessage(reply.get())) {
                std::cerr << "vexo-da: the recorder did not get: " << reply.get() << std::endl;
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Diagnoses a run with the Vexo engine", "vexo-da");
    std::string mappingFile;
    bool profileMemory = false;
    app.add_option("MAPPING", mappingFile, "Mapping of sensors, commands and components to the model")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_flag("--profile-memory", profileMemory,
                 "Report peak heap use through the memory profiler under $ZEL_HOME/Lib");
    CLI11_PARSE(app, argc, argv);

    if (profileMemory && getenv(PROFILED) == nullptr) {
        becomeProfiled(argv);
    }
    std::optional<HeapPeakSegment> segment;
    if (getenv(PROFILED) != nullptr) {
        segment = HeapPeakSegment::find(zelHome());
    }
    StopSignal::install();
    try {
        const SignalMapping mapping = SignalMapping::read(mappingFile);
        VexoAlgorithm algorithm(mapping, [&segment]() -> std::optional<std::uint64_t> {
            return segment ? std::optional<std::uint64_t>(segment->peakBytes()) : std::nullopt;
        });
        if (playsInLockStep()) {
            algorithm.endAnswers();
        }
        const int status = diagnose(algorithm);
        if (segment) {
            segment->remove();
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "vexo-da: " << e.what() << std::endl;
        if (segment) {
            segment->remove();
        }
        return 1;
    }
}
