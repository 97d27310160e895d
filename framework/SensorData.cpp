/*
 * Keeps sensor readings as owned Value pointers and manages them by hand. Copying clones every
 * value, assignment deletes the old values before cloning, and the destructor deletes them. put
 * writes the readings in map key order between braces under the 'sensors' head.
 */
#include "SensorData.h"

namespace Zel {

SensorData::SensorData() : ZelData(0) {}

SensorData::SensorData(std::int64_t ts, const ValueMap& readings) : ZelData(ts), m_readings(readings) {}

// Clearing makes sure the caller's map keeps none of the pointers taken over.
SensorData::SensorData(std::int64_t ts, ValueMap&& readings) : ZelData(ts), m_readings(std::move(readings)) {
    readings.clear();
}

SensorData::SensorData(const SensorData& other) : ZelData(other) { cloneReadings(other.m_readings); }

SensorData& SensorData::operator=(const SensorData& other) {
    if (this != &other) {
        ZelData::operator=(other);
        release();
        cloneReadings(other.m_readings);
    }
    return *this;
}

SensorData::~SensorData() { release(); }

SensorData* SensorData::clone() const { return new SensorData(*this); }

std::ostream& SensorData::put(std::ostream& out) const {
    putHead(out, "sensors") << " { ";
    const char* separator = "";
    for (const auto& reading : m_readings) {
        out << separator << reading.first << " = ";
        reading.second->put(out);
        separator = ", ";
    }
    return out << " };" << std::endl;
}

void SensorData::release() {
    for (auto& reading : m_readings) {
        delete reading.second;
    }
    m_readings.clear();
}

void SensorData::cloneReadings(const ValueMap& readings) {
    for (const auto& reading : readings) {
        // Each entry is placed at the end, because the source keys arrive already sorted.
        m_readings.emplace_hint(m_readings.end(), reading.first, reading.second->clone());
    }
}

} // namespace Zel
