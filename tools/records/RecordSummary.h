#ifndef ZEL_RECORDSUMMARY_H
#define ZEL_RECORDSUMMARY_H

#include <zel/ZelData.h>

#include <array>
#include <cstddef>
#include <ostream>

// Counts records by the keyword that starts their line.
class RecordSummary {
public:
    void count(const Zel::ZelData& record);
    void print(std::ostream& out) const;

private:
    static std::size_t kindOf(const Zel::ZelData& record);

    std::array<std::size_t, 9> m_counts{};
};

#endif
