// zel-example-da: connects as the diagnostic algorithm of a run (ports from
// $ZEL_HOME/Zel.cfg), reports one diagnosis when the scenario ends and
// terminates.
#include <iostream>
#include <memory>
#include <string>

#include "ExampleAlgorithm.h"
#include <zel/CandidateSet.h>
#include <zel/ConnectorFactory.h>
#include <zel/DiagnosisData.h>
#include <zel/ScenarioStatusData.h>
#include <zel/ZelConfig.h>
#include <zel/ZelConnector.h>
#include <zel/ZelException.h>

int main() {
    ExampleAlgorithm algorithm;
    std::unique_ptr<Zel::ZelConnector> connector;
    try {
        connector.reset(Zel::ConnectorFactory::getDAConnector(&algorithm));
    } catch (const Zel::ZelException& e) {
        std::cerr << "zel-example-da: " << e.what() << std::endl;
        return 1;
    }
    // zel-run --fast plays in lock step: each reading must be answered.
    if (Zel::ZelConfig::getInstance()->isTrue(Zel::ZelConfig::LOCK_STEP)) {
        algorithm.answerReadingsThrough(connector.get());
    }
    const Zel::ScenarioStatusData ready(Zel::ScenarioStatusData::DA_READY);
    connector->sendMessage(&ready);

    const std::size_t readings = algorithm.awaitScenarioEnd();
    const Zel::DiagnosisData diagnosis(false, false, Zel::CandidateSet(),
                                       "no fault found in " + std::to_string(readings) + " readings");
    const Zel::ScenarioStatusData terminated(Zel::ScenarioStatusData::DA_ENDED);
    const bool sent = connector->sendMessage(&diagnosis) && connector->sendMessage(&terminated);
    if (!sent) {
        std::cerr << "zel-example-da: could not report the diagnosis" << std::endl;
        return 1;
    }
    return 0;
}
