/*
 * Runs the recorder process: it takes the algorithm's name, its version and an output file from
 * the command line, strips quotes from the file name, then truncates and opens the file. It hands
 * that state to a RecordCallback, together with whether the configuration asks for lock-step play.
 * It then connects through ConnectorFactory and announces SR_READY. It sleeps in half-second steps
 * until state.run is cleared, and destroys the connector before returning 0.
 */
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "recorder/RecordCallback.h"
#include "recorder/RecordingState.h"
#include <zel/ConnectorFactory.h>
#include <zel/ScenarioStatusData.h>
#include <zel/ZelConfig.h>
#include <zel/ZelConnector.h>
#include <zel/ZelException.h>

using namespace Zel;

namespace {

void removeQuotes(std::string& text) {
    // Drops every quote anywhere in the text, not only at its ends: "'/tmp/run1.log'" becomes
    // /tmp/run1.log, and a'b becomes ab.
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\'' || c == '"'; }), text.end());
}

// Without a configuration the connector fails below, with its own message.
bool recordsInLockStep() {
    try {
        const ZelConfig* config = ZelConfig::getInstance();
        return config != nullptr && config->isTrue(ZelConfig::LOCK_STEP);
    } catch (const ZelException&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << argv[0] << ": DAName, version, and name of "
                  << "output file must be passed in command line. " << std::endl;
        return 1;
    }
    RecordingState state;
    state.daName = argv[1];
    state.daVersion = argv[2];
    std::string fileName = argv[3];
    removeQuotes(fileName);
    // A recording that cannot be opened is not an error: records are then
    // forwarded but not written.
    state.outFile.open(fileName, std::ios::out | std::ios::trunc);

    RecordCallback callback(state, recordsInLockStep());
    std::unique_ptr<ZelConnector> connector;
    try {
        connector.reset(ConnectorFactory::getScenarioRecorderConnector(&callback));
    } catch (...) {
        std::cerr << "ScenarioRecorder unable to connect. "
                  << "Make sure ScenarioLoader is running." << std::endl;
        return 1;
    }
    state.connector = connector.get();

    const ScenarioStatusData ready(ScenarioStatusData::SR_READY);
    connector->sendMessage(&ready);
    // Nothing in this file clears state.run, so the process ends only when other code does; the
    // flag is checked every 500 ms.
    while (state.run) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    connector.reset();
    state.connector = nullptr;
    return 0;
}
