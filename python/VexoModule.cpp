// The Python module vexo: the diagnosis engine as vexo.Engine.
#include <filesystem>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl/filesystem.h>

#include "python/Engine.h"
#include "python/JsonToPython.h"

namespace py = pybind11;
using namespace pybind11::literals;
using ZelPython::Engine;
using ZelPython::JsonToPython;

namespace {

// Engine work runs without the interpreter lock; the result becomes Python data under it.
template <class Work>
py::object unlocked(Work work) {
    // The result lives outside the inner scope so it survives the release; the lock is taken back
    // when release is destroyed, before any Python object is built.
    nlohmann::json result;
    {
        py::gil_scoped_release release;
        // The work must not touch Python objects, because it runs while the lock is released.
        result = work();
    }
    return JsonToPython::convert(result);
}

void bindEngine(py::module_& m) {
    py::class_<Engine>(m, "Engine",
                       "A model and its harness loaded into the engine. One is open at a time: "
                       "a new Engine closes the previous one.")
        .def(py::init([](const std::filesystem::path& model, const std::filesystem::path& harness,
                         const std::string& trace) { return new Engine(model.string(), harness.string(), trace); }),
             "model"_a, "harness"_a, "trace"_a = "",
             "Loads a model (.vam, .vxm) and its harness (.vah, .vxh); trace names a file for the engine trace.")
        .def("command", &Engine::command, "time"_a, "name"_a, "Reports a command, e.g. 'Valve.cmdClose'.")
        .def(
            "observe",
            [](Engine& engine, double time, const std::string& variable, const py::object& value) {
                // py::str applies Python's str(), so True reaches the engine as "True" and 2.5 as
                // "2.5".
                engine.observe(time, variable, py::str(value));
            },
            "time"_a, "variable"_a, "value"_a, "Reports an observed value (a number, Boolean or text).")
        .def(
            "step", [](Engine& engine, double time) { return unlocked([&] { return engine.step(time); }); }, "time"_a,
            "Steps the engine to time and returns the diagnosis there.")
        .def(
            "run",
            [](Engine& engine, const std::filesystem::path& scenario) {
                // The whole scenario runs without the lock, and only the finished array is
                // converted.
                return unlocked([&] { return engine.run(scenario.string()); });
            },
            "scenario"_a, "Diagnoses a scenario file (.vas) and returns the diagnosis after each of its times.")
        .def(
            "diagnosis", [](const Engine& engine) { return JsonToPython::convert(engine.diagnosis()); },
            "The diagnosis at the last time stepped to.")
        .def("close", &Engine::close, "Releases the engine; later calls raise.")
        .def("__enter__", [](Engine& engine) -> Engine& { return engine; })
        .def("__exit__", [](Engine& engine, const py::args&) { engine.close(); });
}

} // namespace

PYBIND11_MODULE(vexo, m) {
    m.doc() = "Vexo, the model-based diagnosis engine: diagnoses as `vexo run --json` writes them.";
    bindEngine(m);
}
