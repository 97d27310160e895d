#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "fuzz/FuzzInput.h"
#include "loading/Scenario.h"
#include "loading/VASReader.h"
#include "model/HybridState.h"

namespace {

// The shipped tank model and harness, loaded once: scenarios only name its entities.
struct Tank {
    Tank() {
        freshLoad();
        VexoReaders::Reader reader;
        if (!reader.readModel(model, shippedModel("tank.vam"))) {
            throw std::logic_error(reader.getErrorMessage());
        }
        state.reset(reader.initializeModel(model, shippedModel("tank.vah")));
        if (!state) {
            throw std::logic_error(reader.getErrorMessage());
        }
    }
    VexoSystemModel::SystemModel model;
    std::unique_ptr<VexoSystemModel::HybridState> state;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tank tank;
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    VexoScenarioManager::Scenario scenario;
    VexoReaders_Impl::VASReader reader(input, scenario);
    try {
        // Each call reads past one time at least, so the input bounds the loop.
        for (double time = 0; reader.hasMoreTelemetry();) {
            time += reader.getTelemetry(time) + 1;
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
