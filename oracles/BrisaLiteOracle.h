#ifndef ORACLES_BRISALITEORACLE_H
#define ORACLES_BRISALITEORACLE_H

#include <map>
#include <string>

#include "oracles/Oracle.h"

// Table-driven oracle of the reduced testbed, answering for one fault at a
// time. The only recovery it ever recommends is the system-level abort.
class BrisaLiteOracle : public Oracle {
public:
    // A fixed underlying type keeps any stored code defined; unknown ones recommend nothing.
    enum ABORT_TYPE : int { NO_ABORT, ALWAYS_ABORT, ABRUPT, DRIFT, INTERMITTENT };

    // How one fault is judged. The bounds are the open safe band of the
    // fault's size; rules without a band store 0.0 for both.
    struct AbortData {
        AbortData(ABORT_TYPE type, double lowerBound, double upperBound);

        ABORT_TYPE type;
        double lowerBound;
        double upperBound;
    };

    explicit BrisaLiteOracle(long scenarioLengthMs);

    Zel::CommandSet recoveryAbrupt(const Zel::Fault& fault, const AbortData& data) const;
    Zel::CommandSet recoveryDrift(const Zel::Fault& fault, const AbortData& data) const;
    Zel::CommandSet recoveryIntermittent(const Zel::Fault& fault, const AbortData& data) const;

protected:
    void handleCommandsImpl(const Zel::CommandSet& commands) override;
    Zel::CommandSet calculateRecoveryActionsImpl(const Zel::FaultSet& faults) override;
    double calculateCostImpl(const Zel::FaultSet& faults, const Zel::CommandSet& commands) override;

private:
    void fillFaultAbortData();
    void addAbortData(const std::string& key, ABORT_TYPE type, double lowerBound = 0.0, double upperBound = 0.0);

    std::map<std::string, AbortData> abortData;
    double scenarioLengthMs;
};

#endif
