#ifndef ZEL_SENSORRECORDREADER_H
#define ZEL_SENSORRECORDREADER_H

#include "OwnedValueMap.h"
#include "ZelData.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Zel {

// Reads one sensor record of the plainest form (one line, numbers and
// Booleans only) straight from the text, without the general grammar: most
// records of a run are such lines. Anything else, including every mistake,
// is declined, and the general reader takes the text from the same place.
class SensorRecordReader {
public:
    SensorRecordReader(const char* begin, const char* end);

    // The record at the start of the text, or null when declined.
    std::unique_ptr<ZelData> read();
    // How many characters the record took, its final ';' included.
    std::size_t length() const { return static_cast<std::size_t>(m_at - m_begin); }

private:
    bool word(const char* text);
    bool character(char c);
    void skipSpaces();
    bool timestamp(std::int64_t& ts);
    bool name(std::string& text);
    bool readings(OwnedValueMap& values);
    std::unique_ptr<const Value> value();
    const char* digits(const char* from) const;
    bool followedByDelimiter(const char* from) const;

    const char* m_begin;
    const char* m_at;
    const char* m_end;
};

} // namespace Zel

#endif
