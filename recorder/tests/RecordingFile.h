#ifndef ZEL_TESTS_RECORDINGFILE_H
#define ZEL_TESTS_RECORDINGFILE_H

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace ZelTest {

// The recording a scenario-recorder writes, read line by line.
class RecordingFile {
public:
    explicit RecordingFile(std::string path) : m_path(std::move(path)) {}

    const std::string& path() const { return m_path; }

    std::vector<std::string> lines() const {
        std::ifstream in(m_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Waits up to the given time until the recording holds at least that many lines.
    std::size_t awaitLines(std::size_t count, std::chrono::seconds within = std::chrono::seconds(10)) const {
        const auto deadline = std::chrono::steady_clock::now() + within;
        std::size_t held = lines().size();
        while (held < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            held = lines().size();
        }
        return held;
    }

private:
    std::string m_path;
};

} // namespace ZelTest

#endif
