#ifndef ZEL_BENCH_CONNECTORPATHS_H
#define ZEL_BENCH_CONNECTORPATHS_H

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "bench/connectors/ArrivalLog.h"
#include <zel/ConnectorFactory.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/ZelCallback.h>
#include <zel/ZelConnector.h>

extern char** environ;

// Notes every sensor record by its timestamp, which carries the sequence
// number; signals the first status record it gets.
class SinkCallback : public Zel::ZelCallback {
public:
    void processData(const Zel::ZelData* record) override {
        if (dynamic_cast<const Zel::SensorData*>(record) != nullptr) {
            arrivals.arrived(record->timestamp);
        } else if (dynamic_cast<const Zel::ScenarioStatusData*>(record) != nullptr) {
            statuses.arrived(++m_statuses);
        }
    }
    ArrivalLog arrivals;
    ArrivalLog statuses;

private:
    std::int64_t m_statuses = 0;
};

// A loader and a data source in this process, and scenario-recorder as a
// child connected to the data source. The loader's sensor records reach the
// data source directly (connector to connector); the data source's reach the
// recording file through the recorder.
class ConnectorPaths {
public:
    ConnectorPaths(const std::string& recorderPath, const std::string& recordingFile) : m_recording(recordingFile) {
        m_loader.reset(Zel::ConnectorFactory::getScenarioLoaderConnector(&m_atLoader));
        m_source.reset(Zel::ConnectorFactory::getSDSConnector(&m_atSource));
        startRecorder(recorderPath);
        ArrivalLog::Clock::time_point at;
        m_atSource.statuses.await(1, &at); // the recorder's SR_READY
        const Zel::ScenarioStatusData hello(Zel::ScenarioStatusData::SDS_AWAITING_DA);
        m_source->sendMessage(&hello);
        m_atLoader.statuses.await(1, &at); // the loader has its data source
        m_tail = std::thread([this] { tail(); });
    }

    ~ConnectorPaths() {
        const Zel::ScenarioStatusData ended(Zel::ScenarioStatusData::DA_ENDED);
        m_source->sendMessage(&ended);
        int status = 0;
        ::waitpid(m_recorder, &status, 0);
        m_tailing = false;
        m_tail.join();
    }

    bool sendDirect(const Zel::ZelData& record) { return m_loader->sendMessage(&record); }
    ArrivalLog& directArrivals() { return m_atSource.arrivals; }

    // The result is false anyway: the data source has no algorithm to send to.
    void sendToRecorder(const Zel::ZelData& record) { m_source->sendMessage(&record); }
    ArrivalLog& recordedArrivals() { return m_recorded; }

private:
    void startRecorder(const std::string& recorderPath) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        std::string name = "bench", version = "1";
        char* argv[] = {const_cast<char*>(recorderPath.c_str()), name.data(), version.data(), m_recording.data(),
                        nullptr};
        posix_spawn(&m_recorder, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Follows the recording as it grows, noting each sensor line's sequence.
    void tail() {
        const int fd = ::open(m_recording.c_str(), O_RDONLY);
        std::string pending;
        char buffer[65536];
        while (m_tailing) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(20));
                continue;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                if (pending.compare(0, 8, "sensors ") == 0) {
                    m_recorded.arrived(ArrivalLog::sequenceIn(pending.data(), end));
                }
                pending.erase(0, end + 1);
            }
        }
        ::close(fd);
    }

    std::string m_recording;
    SinkCallback m_atLoader;
    SinkCallback m_atSource;
    std::unique_ptr<Zel::ZelConnector> m_loader;
    std::unique_ptr<Zel::ZelConnector> m_source;
    pid_t m_recorder = -1;
    ArrivalLog m_recorded;
    std::atomic<bool> m_tailing{true};
    std::thread m_tail;
};

#endif
