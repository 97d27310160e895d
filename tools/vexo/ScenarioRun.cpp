#include "tools/vexo/ScenarioRun.h"

#include <fstream>
#include <sstream>
#include <utility>

#include "api/Diagnosis.h"
#include "api/Tracing.h"
#include "api/Vexo.h"
#include "tools/vexo/DiagnosisJson.h"

namespace VexoTools {

ScenarioRun::ScenarioRun(Options options, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)), m_out(out), m_err(err) {}

namespace {

// The trace file is process-wide; closing it when the run ends makes it complete on disk.
struct TraceCloser {
    ~TraceCloser() { VexoAPI::Tracing::reset(); }
};

} // namespace

void ScenarioRun::execute() {
    const TraceCloser closer;
    VexoAPI::Vexo vexo;
    vexo.setOutputStream(m_options.trace);
    vexo.loadModel(m_options.model);
    vexo.loadHarness(m_options.harness);
    vexo.loadScenario(m_options.scenario == "-" ? "" : m_options.scenario);
    if (m_options.progress) {
        m_lastTime = lastScenarioTime();
    }
    try {
        vexo.run([this, &vexo](double time) { afterStep(vexo, time); });
    } catch (...) {
        if (m_options.progress) {
            m_err << "\r\033[K" << std::flush;
        }
        throw;
    }
    if (m_options.progress) {
        m_err << "\r\033[K" << std::flush;
    }
    if (!m_options.everyStep) {
        printDiagnosis(vexo, vexo.getCurrentTimeStep(), false);
    }
}

void ScenarioRun::afterStep(const VexoAPI::Vexo& vexo, double time) {
    if (m_options.progress) {
        showProgress(vexo, time);
    }
    if (m_options.everyStep) {
        printDiagnosis(vexo, time, true);
    }
}

void ScenarioRun::printDiagnosis(const VexoAPI::Vexo& vexo, double time, bool withTime) {
    const auto diagnosis = vexo.getDiagnosis();
    if (m_options.json) {
        // One document per line, so every-step output reads as JSON lines.
        m_out << DiagnosisJson::toJson(*diagnosis, time).dump() << "\n";
        return;
    }
    if (withTime) {
        m_out << "Diagnosis at time " << time << "\n";
    }
    m_out << *diagnosis;
}

void ScenarioRun::showProgress(const VexoAPI::Vexo& vexo, double time) {
    m_err << "\rtime " << time;
    if (m_lastTime >= 0.0) {
        m_err << " of " << m_lastTime;
    }
    m_err << ", " << vexo.getTestedCandidateCount() << " candidates tested\033[K" << std::flush;
}

// Scenario lines start with their time; a comment line starts with "//".
double ScenarioRun::lastScenarioTime() const {
    if (m_options.scenario == "-") {
        return -1.0;
    }
    std::ifstream in(m_options.scenario);
    double last = -1.0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        double time = 0.0;
        if (line.rfind("//", 0) != 0 && fields >> time && time > last) {
            last = time;
        }
    }
    return last;
}

} // namespace VexoTools
