#include "peers/run/ZelRun.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <thread>

#include "peers/common/ScenarioFile.h"
#include "peers/common/StatusRecord.h"
#include "peers/common/StopSignal.h"
#include "peers/run/RunHome.h"
#include <zel/ErrorData.h>
#include <zel/MessageDriver.h>
#include <zel/ZelException.h>

namespace {

struct RunFailure {
    std::string message;
    int status = 1;
};

// Time the others get to end by themselves once the recorder has ended, and
// stopped processes get between SIGTERM and SIGKILL.
constexpr std::chrono::seconds GRACE{5};
constexpr std::chrono::seconds STOP_GRACE{2};

bool endedBadly(PeerProcess& peer) {
    const std::optional<int> status = peer.ended();
    return status && !(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

} // namespace

int ZelRun::run() {
    try {
        const ScenarioFile scenario = ScenarioFile::read(m_options.scenario);
        const long length = static_cast<long>(scenario.endOffset());
        const int timeout =
            m_options.timeoutSeconds > 0 ? m_options.timeoutSeconds : static_cast<int>(length / 1000) + 60;
        m_startedAt = Clock::now();
        m_deadline = m_startedAt + std::chrono::seconds(timeout);
        RunHome home;
        setenv("ZEL_HOME", home.path().c_str(), 1);
        // Installed beside bin/, built under memprof/.
        for (const char* library : {"../Lib/libzelMemProf.so", "../../memprof/home/Lib/libzelMemProf.so"}) {
            if (std::filesystem::exists(program(library))) {
                home.addMemoryProfiler(program(library));
                break;
            }
        }
        PeerProcess& recorder = startRoles(length);
        watchUntil([&] { return recorder.ended().has_value(); });
        awaitOthers();
        stopAll();
        return checkRecording();
    } catch (const Zel::ZelException& e) {
        std::cerr << "zel-run: " << e.what() << std::endl;
        return 1;
    } catch (const RunFailure& failure) {
        std::cerr << "zel-run: " << failure.message << std::endl;
        stopAll();
        std::cerr << "zel-run: stopped every process of the run; the records received so far are in "
                  << m_options.recording << std::endl;
        return failure.status;
    }
}

// Each client connects to a listener the one before opened: the loader
// listens for the data source, the data source for the recorder, the recorder
// for the others. The algorithm starts last, once the data source holds the
// scenario and the oracle is connected, so it misses nothing.
PeerProcess& ZelRun::startRoles(long scenarioLength) {
    PeerProcess& loader = start("scenario loader", {program("scenario-loader"), m_options.scenario});
    watchUntil([&] { return loader.printed("SL_LISTENING"); });
    std::vector<std::string> sourceArgs = {program("scenario-data-source")};
    if (m_options.fast) {
        sourceArgs.push_back("--fast");
    }
    PeerProcess& source = start("data source", sourceArgs);
    watchUntil([&] { return source.printed("SDS_LISTENING"); });
    const std::string daName = std::filesystem::path(m_options.daProgram).filename().string();
    PeerProcess& recorder = start("recorder", {program("scenario-recorder"), daName, "1", m_options.recording});
    watchUntil([&] { return source.printed("SDS_SCENARIO_RECEIVED"); });
    PeerProcess& oracle =
        start("oracle", {program("oracle-process"), "--scenario-length", std::to_string(scenarioLength)});
    watchUntil([&] { return oracle.printed("OR_CONNECTED"); });
    std::vector<std::string> daArgs = {m_options.daProgram};
    daArgs.insert(daArgs.end(), m_options.daArguments.begin(), m_options.daArguments.end());
    start("diagnostic algorithm", daArgs);
    return recorder;
}

PeerProcess& ZelRun::start(const std::string& role, std::vector<std::string> argv) {
    m_peers.push_back(std::make_unique<PeerProcess>(role, argv));
    std::cout << "zel-run: started the " << role << " " << argv[0] << " (pid " << m_peers.back()->pid() << ")"
              << std::endl;
    return *m_peers.back();
}

void ZelRun::watchUntil(const std::function<bool()>& done) {
    for (;;) {
        pumpOutput(20);
        if (StopSignal::raised()) {
            throw RunFailure{"interrupted", 130};
        }
        for (const std::unique_ptr<PeerProcess>& peer : m_peers) {
            if (endedBadly(*peer)) {
                throw RunFailure{peer->endDescription() + " during the run"};
            }
        }
        if (done()) {
            return;
        }
        if (Clock::now() >= m_deadline) {
            throw RunFailure{"the run did not end in time"};
        }
    }
}

void ZelRun::pumpOutput(int waitMillis) {
    std::vector<pollfd> outputs;
    for (const std::unique_ptr<PeerProcess>& peer : m_peers) {
        outputs.push_back({peer->outputFd(), POLLIN, 0});
    }
    ::poll(outputs.data(), outputs.size(), waitMillis);
    for (const std::unique_ptr<PeerProcess>& peer : m_peers) {
        for (const std::string& line : peer->readLines()) {
            if (m_options.verbose) {
                std::cout << "[" << peer->role() << "] " << line << std::endl;
            }
        }
    }
}

// The oracle is told nothing of the run's end; the others end by themselves.
void ZelRun::awaitOthers() {
    for (const std::unique_ptr<PeerProcess>& peer : m_peers) {
        if (peer->role() == "oracle") {
            peer->signal(SIGTERM);
        }
    }
    const Clock::time_point limit = Clock::now() + GRACE;
    m_deadline = std::min(m_deadline, limit);
    try {
        watchUntil([&] {
            for (const std::unique_ptr<PeerProcess>& peer : m_peers) {
                if (!peer->ended()) {
                    return false;
                }
            }
            return true;
        });
    } catch (const RunFailure& failure) {
        if (Clock::now() < limit) {
            throw;
        }
        // Stragglers are stopped like the rest.
    }
}

void ZelRun::stopAll() {
    for (auto peer = m_peers.rbegin(); peer != m_peers.rend(); ++peer) {
        (*peer)->signal(SIGTERM);
    }
    const Clock::time_point limit = Clock::now() + STOP_GRACE;
    for (const std::unique_ptr<PeerProcess>& peer : m_peers) {
        while (!peer->ended() && Clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    pumpOutput(0);
    // What is still running is killed and reaped.
    m_peers.clear();
}

// The recorder stops at DA_TERMINATED or at the first error record; records
// from other connections may still be written after the status.
int ZelRun::checkRecording() const {
    Zel::MessageDriver reader;
    reader.parseFile(m_options.recording);
    std::size_t count = 0;
    bool terminated = false;
    while (std::unique_ptr<Zel::ZelData> record{reader.getNextMessage()}) {
        ++count;
        terminated = terminated || isStatus(record.get(), Zel::ScenarioStatusData::DA_ENDED);
        if (auto error = dynamic_cast<const Zel::ErrorData*>(record.get())) {
            std::cerr << "zel-run: the run ended with an error from " << error->source << ": " << error->getError()
                      << std::endl;
            return 1;
        }
    }
    if (!terminated) {
        std::cerr << "zel-run: the run ended without DA_TERMINATED; " << count << " records in " << m_options.recording
                  << std::endl;
        return 1;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_startedAt);
    std::cout << "zel-run: the run ended with DA_TERMINATED after " << elapsed.count() << " ms; " << count
              << " records in " << m_options.recording << std::endl;
    return 0;
}

std::string ZelRun::program(const std::string& name) const {
    return (std::filesystem::path(m_options.binDir) / name).string();
}
