#ifndef ZEL_SENSORDATA_H
#define ZEL_SENSORDATA_H

#include "Value.h"
#include "ZelData.h"

namespace Zel {

// Sensor readings by sensor name; the record owns the values.
class SensorData : public ZelData {
public:
    SensorData();
    // Both take the value pointers over; the rvalue form also keeps the map's nodes.
    SensorData(std::int64_t ts, const ValueMap& readings);
    SensorData(std::int64_t ts, ValueMap&& readings);
    SensorData(const SensorData& other);
    SensorData& operator=(const SensorData& other);
    ~SensorData() override;

    SensorData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    const ValueMap& getSensors() const { return m_readings; }
    // A copy of the map; its values still belong to the record.
    ValueMap getSensorValueMap() const { return m_readings; }

private:
    void release();
    void cloneReadings(const ValueMap& readings);

    ValueMap m_readings;
};

} // namespace Zel

#endif
