/*
 * Wraps one VexoAPI::Vexo instance for Python and keeps at most one engine open through the static
 * s_open pointer. Construction closes any earlier engine, sets the trace stream, then loads the
 * model and the harness. Every public call goes through vexo(), which throws once the instance is
 * gone. Diagnoses come from diagnosisAt, which passes the engine's diagnosis, a time and the
 * search limit to DiagnosisJson.
 */
#include "python/Engine.h"

#include <stdexcept>

#include "api/Tracing.h"
#include "api/Vexo.h"
#include "tools/vexo/DiagnosisJson.h"

namespace ZelPython {

Engine* Engine::s_open = nullptr;

Engine::Engine(const std::string& model, const std::string& harness, const std::string& trace) {
    // The old facade must be gone before the new one resets the process-wide parameters.
    if (s_open != nullptr) {
        s_open->close();
    }
    s_open = this;
    m_vexo = std::make_unique<VexoAPI::Vexo>();
    m_vexo->setOutputStream(trace);
    try {
        m_vexo->loadModel(model);
        m_vexo->loadHarness(harness);
    } catch (...) {
        // A failed load closes this engine, which clears s_open and resets tracing, before the
        // exception is rethrown.
        close();
        throw;
    }
}

Engine::~Engine() { close(); }

void Engine::close() {
    // The pointer is cleared only when this engine is the open one, so a stale engine closing
    // never unregisters a newer one.
    if (s_open == this) {
        s_open = nullptr;
    }
    // A second close, or the destructor after close, does nothing more because m_vexo is already
    // empty.
    if (m_vexo) {
        m_vexo.reset();
        // Closes the trace file, so that it is complete on disk.
        VexoAPI::Tracing::reset();
    }
}

VexoAPI::Vexo& Engine::vexo() const {
    if (!m_vexo) {
        throw std::runtime_error("This engine is closed: a newer vexo.Engine took its place, or close() was called.");
    }
    return *m_vexo;
}

void Engine::command(double time, const std::string& name) { vexo().reportCommand(time, name); }

void Engine::observe(double time, const std::string& variable, const std::string& value) {
    vexo().reportObservation(time, variable, value);
}

nlohmann::json Engine::step(double time) {
    vexo().step(time);
    return diagnosisAt(time);
}

nlohmann::json Engine::run(const std::string& scenario) {
    VexoAPI::Vexo& engine = vexo();
    engine.loadScenario(scenario);
    nlohmann::json diagnoses = nlohmann::json::array();
    // The callback runs once for each scenario time, so the array holds the diagnoses in the order
    // the engine reaches them.
    engine.run([this, &diagnoses](double time) { diagnoses.push_back(diagnosisAt(time)); });
    return diagnoses;
}

nlohmann::json Engine::diagnosis() const { return diagnosisAt(vexo().getCurrentTimeStep()); }

nlohmann::json Engine::diagnosisAt(double time) const {
    return VexoTools::DiagnosisJson::toJson(*vexo().getDiagnosis(), time, vexo().getSearchLimit());
}

} // namespace ZelPython
