#ifndef ZEL_ZELDATA_H
#define ZEL_ZELDATA_H

#include <cstdint>
#include <ostream>
#include <string>

namespace Zel {

// A data record, the unit the framework's processes exchange. Each record
// writes itself as one line of text, which is both the wire format and the
// recording format.
class ZelData {
public:
    virtual ZelData* clone() const = 0;
    // Writes the record's line, ends it and flushes the stream.
    virtual std::ostream& put(std::ostream& out) const = 0;
    virtual ~ZelData() = default;

    // Wall-clock milliseconds since the Unix epoch.
    static std::int64_t currentTime();

    std::int64_t timestamp;
    std::string source;

protected:
    ZelData();
    explicit ZelData(std::int64_t ts);
    ZelData(const ZelData&) = default;
    ZelData& operator=(const ZelData&) = default;

    // Writes the keyword, timestamp and source that start every line.
    std::ostream& putHead(std::ostream& out, const char* keyword) const;
};

std::ostream& operator<<(std::ostream& out, const ZelData* record);

} // namespace Zel

#endif
