#include "tools/vexo/ScenarioRun.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>

#include "api/Diagnosis.h"
#include "api/Tracing.h"
#include "api/Vexo.h"
#include "loading/Scenario.h"
#include "loading/VASReader.h"
#include "tools/vexo/DiagnosisJson.h"

namespace VexoTools {

ScenarioRun::ScenarioRun(Options options, std::ostream& out, std::ostream& err)
    : m_options(std::move(options)), m_out(out), m_err(err) {}

namespace {

// The trace file is process-wide; closing it when the run ends makes it complete on disk.
struct TraceCloser {
    ~TraceCloser() { VexoAPI::Tracing::reset(); }
};

// The same file under another spelling, or a link to it, is the same file.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) {
        return true;
    }
    return std::filesystem::absolute(a, error).lexically_normal() ==
           std::filesystem::absolute(b, error).lexically_normal();
}

} // namespace

bool ScenarioRun::execute() {
    refuseTraceOverInput();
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
    return searchComplete(vexo);
}

// Truncating an input to write the trace would destroy it before it is read.
void ScenarioRun::refuseTraceOverInput() const {
    if (m_options.trace.empty()) {
        return;
    }
    for (const std::string* input : {&m_options.model, &m_options.harness, &m_options.scenario}) {
        if (*input != "-" && sameFile(m_options.trace, *input)) {
            throw std::runtime_error("Refusing to write the trace to '" + m_options.trace +
                                     "': it is one of the input files");
        }
    }
}

bool ScenarioRun::searchComplete(const VexoAPI::Vexo& vexo) const {
    const std::string limit = vexo.getSearchLimit();
    if (!limit.empty()) {
        m_err << "Warning: the search for candidates stopped at its limit " << limit << " at time "
              << vexo.getCurrentTimeStep() << "; more probable candidates may be missing\n";
    }
    return limit.empty();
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
        m_out << DiagnosisJson::toJson(*diagnosis, time, vexo.getSearchLimit()).dump() << "\n";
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

// The engine's own reader, on a stream of its own, reads the whole file into a scratch scenario.
double ScenarioRun::lastScenarioTime() const {
    if (m_options.scenario == "-") {
        return -1.0;
    }
    std::ifstream in(m_options.scenario);
    VexoScenarioManager::Scenario scenario;
    VexoReaders_Impl::VASReader(in, scenario).getTelemetry(std::numeric_limits<double>::max());
    double last = -1.0;
    for (const auto& entry : scenario) {
        last = entry.first;
    }
    return last;
}

} // namespace VexoTools
