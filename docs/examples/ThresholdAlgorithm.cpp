// threshold-da: a small diagnostic algorithm. It watches the current through
// relay EY244 (sensor IT267) and the relay's position switch (ESH244A); when
// the current drops below half an ampere it suspects the relay stuck open or
// an offset of the current sensor, and weighs the two by what the switch says.
#include <zel/BoolValue.h>
#include <zel/Candidate.h>
#include <zel/CandidateSet.h>
#include <zel/CommandData.h>
#include <zel/CommandSet.h>
#include <zel/ConnectorFactory.h>
#include <zel/DiagnosisData.h>
#include <zel/Fault.h>
#include <zel/FaultSet.h>
#include <zel/IntegerValue.h>
#include <zel/RealValue.h>
#include <zel/ScenarioStatusData.h>
#include <zel/SensorData.h>
#include <zel/ZelCallback.h>
#include <zel/ZelConfig.h>
#include <zel/ZelConnector.h>
#include <zel/ZelException.h>

#include <condition_variable>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

class ThresholdAlgorithm : public Zel::ZelCallback {
public:
    // Called on the connector's threads: keep a copy, decide on the main thread.
    void processData(const Zel::ZelData* record) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inbox.emplace_back(record->clone());
        m_arrived.notify_one();
    }

    // Diagnoses every reading until the data source ends the scenario; in lock
    // step each answer ends with an empty command record.
    bool run(Zel::ZelConnector& connector, bool lockStep) {
        Zel::DiagnosisData last(false, false, Zel::CandidateSet(), "");
        for (;;) {
            std::unique_ptr<Zel::ZelData> record = next();
            if (auto status = dynamic_cast<const Zel::ScenarioStatusData*>(record.get())) {
                if (status->getStatus() == Zel::ScenarioStatusData::SDS_ENDED) {
                    const Zel::ScenarioStatusData ended(Zel::ScenarioStatusData::DA_ENDED);
                    return connector.sendMessage(&last) && connector.sendMessage(&ended);
                }
            } else if (auto readings = dynamic_cast<const Zel::SensorData*>(record.get())) {
                Zel::DiagnosisData now = diagnose(*readings);
                if (text(now) != text(last) && !connector.sendMessage(&now)) {
                    return false;
                }
                last = now;
                // zel-run --fast plays the next reading only once this one is answered.
                const Zel::CommandData answered(readings->timestamp, Zel::CommandSet());
                if (lockStep && !connector.sendMessage(&answered)) {
                    return false;
                }
            }
        }
    }

private:
    std::unique_ptr<Zel::ZelData> next() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait(lock, [this] { return !m_inbox.empty(); });
        std::unique_ptr<Zel::ZelData> record = std::move(m_inbox.front());
        m_inbox.pop_front();
        return record;
    }

    // A reading as a number whatever its type: 0 is an IntegerValue, 0.0 a
    // RealValue, true a BoolValue (1); a string or a missing sensor gives none.
    static std::optional<double> number(const Zel::SensorData& readings, const std::string& sensor) {
        const auto found = readings.getSensors().find(sensor);
        if (found == readings.getSensors().end()) {
            return std::nullopt;
        }
        if (auto real = dynamic_cast<const Zel::RealValue*>(found->second)) {
            return real->get();
        }
        if (auto integer = dynamic_cast<const Zel::IntegerValue*>(found->second)) {
            return integer->get();
        }
        if (auto flag = dynamic_cast<const Zel::BoolValue*>(found->second)) {
            return flag->get() ? 1.0 : 0.0;
        }
        return std::nullopt;
    }

    static Zel::DiagnosisData diagnose(const Zel::SensorData& readings) {
        const std::optional<double> current = number(readings, "IT267");
        if (!current || *current >= 0.5) {
            return Zel::DiagnosisData(false, false, Zel::CandidateSet(), "");
        }
        // The switch reading open makes the relay the likely culprit.
        const bool switchOpen = number(readings, "ESH244A") == 0.0;
        Zel::FaultSet relay;
        relay.insert(Zel::Fault("EY244", "StuckOpen"));
        Zel::FaultSet sensor;
        sensor.insert(Zel::Fault("IT267", "Offset"));
        Zel::CandidateSet candidates;
        candidates.insert(Zel::Candidate(relay, switchOpen ? 0.9 : 0.4));
        candidates.insert(Zel::Candidate(sensor, switchOpen ? 0.1 : 0.6));
        std::ostringstream notes;
        notes << "IT267 reads " << *current;
        return Zel::DiagnosisData(true, switchOpen, candidates, notes.str());
    }

    // The diagnosis without its time stamp, to see whether the belief changed.
    static std::string text(const Zel::DiagnosisData& diagnosis) {
        std::ostringstream out;
        out << diagnosis.getDetectionSignal() << diagnosis.getIsolationSignal() << diagnosis.getCandidates();
        return out.str();
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::unique_ptr<Zel::ZelData>> m_inbox;
};

int main() {
    ThresholdAlgorithm algorithm;
    std::unique_ptr<Zel::ZelConnector> connector;
    try {
        connector.reset(Zel::ConnectorFactory::getDAConnector(&algorithm));
    } catch (const Zel::ZelException& e) {
        std::cerr << "threshold-da: " << e.what() << std::endl;
        return 1;
    }
    const Zel::ScenarioStatusData ready(Zel::ScenarioStatusData::DA_READY);
    if (!connector->sendMessage(&ready) ||
        !algorithm.run(*connector, Zel::ZelConfig::getInstance()->isTrue(Zel::ZelConfig::LOCK_STEP))) {
        std::cerr << "threshold-da: the recorder did not get a record" << std::endl;
        return 1;
    }
    return 0;
}
