#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "api/Diagnosis.h"
#include "api/Tracing.h"
#include "api/Vexo.h"

// A fresh facade per test whose trace is kept in memory, with the shipped examples at hand.
class VexoFixture : public ::testing::Test {
protected:
    // The old facade goes first: it takes the process-wide name service and parameters with it.
    void SetUp() override {
        m_vexo.reset();
        m_vexo = std::make_unique<VexoAPI::Vexo>();
        m_vexo->setOutputStream(m_trace);
    }

    void TearDown() override {
        m_vexo.reset();
        VexoAPI::Tracing::reset();
    }

    static std::string dataFile(const std::string& name) {
        const char* root = std::getenv("ZEL_TEST_DATA");
        return std::string(root != nullptr ? root : "data") + "/models/" + name;
    }

    void loadElectrical() {
        m_vexo->loadModel(dataFile("electrical.vam"));
        m_vexo->loadHarness(dataFile("electrical.vah"));
    }

    // Relay1 closes at 1 and the load draws 2 A until it fails open at 3.
    void reportLoadFailure() {
        m_vexo->reportObservation(0, "Load.sensedCurrent", "0");
        m_vexo->reportCommand(1, "Relay1.cmdClose");
        m_vexo->reportObservation(1, "Load.sensedCurrent", "2");
        m_vexo->reportObservation(2, "Load.sensedCurrent", "2");
        m_vexo->reportObservation(3, "Load.sensedCurrent", "0");
    }

    static std::string printed(const VexoAPI::Diagnosis& diagnosis) {
        std::ostringstream out;
        out << diagnosis;
        return out.str();
    }

    std::ostringstream m_trace;
    std::unique_ptr<VexoAPI::Vexo> m_vexo;
};
