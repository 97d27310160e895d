#ifndef ZEL_SCORE_RECORDING_H
#define ZEL_SCORE_RECORDING_H

#include <zel/ZelData.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The records of one run in the order they were recorded, and the moment the
// scenario started, from which the report measures its time axis.
class Recording {
public:
    // Throws the reader's ZelException when the file does not read.
    static Recording load(const std::string& path);
    explicit Recording(std::vector<std::unique_ptr<Zel::ZelData>> records);

    const std::vector<std::unique_ptr<Zel::ZelData>>& records() const { return m_records; }
    std::int64_t start() const { return m_start; }
    std::int64_t end() const { return m_end; }
    std::string scenarioName() const;

private:
    std::vector<std::unique_ptr<Zel::ZelData>> m_records;
    std::int64_t m_start = 0;
    std::int64_t m_end = 0;
};

#endif
