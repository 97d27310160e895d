#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace VexoAPI {
class Vexo;
}

namespace ZelPython {

// The engine facade as Python's vexo.Engine: loads a model and a harness, then either runs a
// scenario file or takes commands and observations time by time; each diagnosis is the JSON
// document of `vexo run --json`. The engine's state is process-wide, so a new Engine closes the
// one before it, whose calls then fail.
class Engine {
public:
    // "" discards the engine trace, as `vexo run` does without --trace.
    Engine(const std::string& model, const std::string& harness, const std::string& trace);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void command(double time, const std::string& name);
    void observe(double time, const std::string& variable, const std::string& value);
    nlohmann::json step(double time);
    // The diagnosis after each scenario time, in order.
    nlohmann::json run(const std::string& scenario);
    // The diagnosis at the last time stepped to.
    nlohmann::json diagnosis() const;
    void close();

private:
    VexoAPI::Vexo& vexo() const;
    nlohmann::json diagnosisAt(double time) const;

    std::unique_ptr<VexoAPI::Vexo> m_vexo;
    static Engine* s_open;
};

} // namespace ZelPython
