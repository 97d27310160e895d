#include "peers/run/ZelRun.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "peers/common/ReadinessMarker.h"
#include "peers/common/ScenarioFile.h"
#include "peers/common/StatusRecord.h"
#include "peers/common/StopSignal.h"
#include "peers/run/RecordingLock.h"
#include <zel/ErrorData.h>
#include <zel/MessageDriver.h>
#include <zel/RunHome.h>
#include <zel/ZelConfig.h>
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

// A name without a slash is looked up on PATH, as a shell would.
std::string onPath(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) {
            return candidate;
        }
    }
    throw std::runtime_error("cannot find the diagnostic algorithm " + program + " on PATH");
}

// A copy, not a link: the file's identity keys the profiler's segment, which
// no other run may share. Algorithms look for it under Lib/.
void addMemoryProfiler(const Zel::RunHome& home, const std::string& library) {
    if (std::filesystem::exists(library)) {
        std::filesystem::create_directories(home.path() + "/Lib");
        std::filesystem::copy_file(library, home.path() + "/Lib/libzelMemProf.so");
    }
}

// The engine-backed oracle reads its model from "models" under the home,
// which the configuration names as BIN_DIR.
void addRecoveryModel(const Zel::RunHome& home, const std::string& folder) {
    if (!std::filesystem::exists(std::filesystem::path(folder) / "BrisaRecovery.vam")) {
        throw std::runtime_error("no recovery model for the engine-backed oracle in " + folder);
    }
    std::filesystem::create_directory_symlink(std::filesystem::absolute(folder), home.path() + "/models");
}

} // namespace

// The home goes on every way out: the roles are stopped before it is removed.
int ZelRun::run() {
    try {
        m_options.daProgram = onPath(m_options.daProgram);
        const RecordingLock claim(m_options.recording);
        const ScenarioFile scenario = ScenarioFile::read(m_options.scenario);
        Zel::RunHome home;
        addMemoryProfiler(home, memoryProfiler());
        if (m_options.fast) {
            home.set(Zel::ZelConfig::LOCK_STEP, "TRUE");
        }
        if (m_options.oracle == "engine") {
            addRecoveryModel(home, recoveryModel());
        }
        return runRoles(static_cast<long>(scenario.endOffset()));
    } catch (const Zel::ZelException& e) {
        std::cerr << "zel-run: " << e.what() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "zel-run: " << e.what() << std::endl;
    }
    return 1;
}

int ZelRun::runRoles(long length) {
    const int timeout = m_options.timeoutSeconds > 0 ? m_options.timeoutSeconds : static_cast<int>(length / 1000) + 60;
    m_startedAt = Clock::now();
    m_deadline = m_startedAt + std::chrono::seconds(timeout);
    try {
        PeerProcess& recorder = startRoles(length);
        watchUntil([&] { return recorder.ended().has_value(); });
        awaitOthers();
        stopAll();
        return checkRecording();
    } catch (const RunFailure& failure) {
        std::cerr << "zel-run: " << failure.message << std::endl;
        stopAll();
        std::cerr << "zel-run: stopped every process of the run; the records received so far are in "
                  << m_options.recording << std::endl;
        return failure.status;
    } catch (...) {
        stopAll();
        throw;
    }
}

// Each client connects to a listener the one before opened: the loader
// listens for the data source, the data source for the recorder, the recorder
// for the others. The algorithm starts last, once the data source holds the
// scenario and the oracle is connected, so it misses nothing.
PeerProcess& ZelRun::startRoles(long scenarioLength) {
    PeerProcess& loader = start("scenario loader", {program("scenario-loader"), m_options.scenario});
    watchUntil([&] { return loader.printed(ReadinessMarker::SL_LISTENING); });
    std::vector<std::string> sourceArgs = {program("scenario-data-source")};
    if (m_options.fast) {
        sourceArgs.insert(sourceArgs.end(), {"--fast", "--answer-wait", std::to_string(m_options.answerWaitSeconds)});
    }
    PeerProcess& source = start("data source", sourceArgs);
    watchUntil([&] { return source.printed(ReadinessMarker::SDS_LISTENING); });
    const std::string daName = std::filesystem::path(m_options.daProgram).filename().string();
    PeerProcess& recorder = start("recorder", {program("scenario-recorder"), daName, "1", m_options.recording});
    watchUntil([&] { return source.printed(ReadinessMarker::SDS_SCENARIO_RECEIVED); });
    PeerProcess& oracle = start("oracle",
                                {program("oracle-process"), "--scenario-length", std::to_string(scenarioLength),
                                 "--scenario", m_options.scenario, "--oracle", m_options.oracle},
                                PeerProcess::Ending::WhenSignalled);
    watchUntil([&] { return oracle.printed(ReadinessMarker::OR_CONNECTED); });
    startAlgorithm(source);
    return recorder;
}

// An algorithm that never reports DA_READY would hold the run until its
// deadline; it gets a bounded time to load instead.
void ZelRun::startAlgorithm(const PeerProcess& source) {
    std::vector<std::string> daArgs = {m_options.daProgram};
    daArgs.insert(daArgs.end(), m_options.daArguments.begin(), m_options.daArguments.end());
    start("diagnostic algorithm", daArgs);
    const Clock::time_point ready = Clock::now() + std::chrono::seconds(m_options.readyTimeoutSeconds);
    if (ready >= m_deadline) {
        watchUntil([&] { return source.printed(ReadinessMarker::SDS_PLAYING); });
        return;
    }
    watchUntil([&] { return source.printed(ReadinessMarker::SDS_PLAYING); }, ready,
               "the diagnostic algorithm never became ready: no DA_READY within " +
                   std::to_string(m_options.readyTimeoutSeconds) + " s");
}

PeerProcess& ZelRun::start(const std::string& role, std::vector<std::string> argv, PeerProcess::Ending ending) {
    m_peers.push_back(std::make_unique<PeerProcess>(role, argv, ending));
    std::cout << "zel-run: started the " << role << " " << argv[0] << " (pid " << m_peers.back()->pid() << ")"
              << std::endl;
    return *m_peers.back();
}

void ZelRun::watchUntil(const std::function<bool()>& done) {
    watchUntil(done, m_deadline, "the run did not end in time");
}

void ZelRun::watchUntil(const std::function<bool()>& done, Clock::time_point limit, const std::string& late) {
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
        if (Clock::now() >= limit) {
            throw RunFailure{late};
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
        if (peer->endsWhenSignalled()) {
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

// Installed beside the programs' folder, else the one this build made.
std::string ZelRun::memoryProfiler() const {
    const std::string installed = program(ZEL_MEMPROF_INSTALLED);
    return std::filesystem::exists(installed) ? installed : ZEL_MEMPROF_BUILT;
}

std::string ZelRun::recoveryModel() const {
    const std::string installed = program(ZEL_RECOVERY_MODEL_INSTALLED);
    return std::filesystem::exists(installed) ? installed : ZEL_RECOVERY_MODEL_BUILT;
}
