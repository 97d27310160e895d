#include "tools/vexo/Converter.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"
#include "tools/vexo/HarnessWriter.h"
#include "tools/vexo/ModelWriter.h"
#include "values/StringUtilities.h"

namespace VexoWriters {

namespace {

bool isModel(const std::string& extension) { return extension == ".vam" || extension == ".vxm"; }
bool isHarness(const std::string& extension) { return extension == ".vah" || extension == ".vxh"; }

void loadModel(VexoSystemModel::SystemModel& model, const std::string& fileName) {
    VexoReaders::Reader reader;
    if (!reader.readModel(model, fileName)) {
        throw std::runtime_error(reader.getErrorMessage());
    }
}

std::ofstream openOutput(const std::string& fileName) {
    std::ofstream out(fileName);
    if (!out) {
        throw std::runtime_error("Unable to open '" + fileName + "' for writing");
    }
    return out;
}

void writeModel(const VexoSystemModel::SystemModel& model, const Converter::Options& options) {
    std::ofstream out = openOutput(options.output);
    const ModelWriter writer(model);
    if (VexoUtilities::findFileExtension(options.output) == ".vam") {
        writer.writeAscii(out);
    } else if (options.nested) {
        writer.writeNestedXml(out);
    } else {
        writer.writeFlatXml(out);
    }
}

void convertHarness(VexoSystemModel::SystemModel& model, const Converter::Options& options) {
    if (options.model.empty()) {
        throw std::runtime_error("A harness needs its model: give --model");
    }
    loadModel(model, options.model);
    // Run parameters are process-wide: only this harness may set them.
    VexoParameters::Parameters::getInstance().reset();
    VexoReaders::Reader reader;
    std::unique_ptr<VexoSystemModel::HybridState> state(reader.initializeModel(model, options.input));
    if (!state) {
        throw std::runtime_error(reader.getErrorMessage());
    }
    std::ofstream out = openOutput(options.output);
    const HarnessWriter writer(model, *state);
    if (VexoUtilities::findFileExtension(options.output) == ".vah") {
        writer.writeAscii(out);
    } else {
        writer.writeXml(out);
    }
}

} // namespace

void Converter::convert(const Options& options) {
    const std::string from = VexoUtilities::findFileExtension(options.input);
    const std::string to = VexoUtilities::findFileExtension(options.output);
    // Same kind of file, other format.
    const bool models = isModel(from) && isModel(to) && from != to;
    const bool harnesses = isHarness(from) && isHarness(to) && from != to;
    if (!models && !harnesses) {
        throw std::invalid_argument("Cannot convert '" + from + "' to '" + to +
                                    "': use .vam and .vxm for models, .vah and .vxh for harnesses");
    }
    VexoLoaders_Impl::initializeParsing();
    VexoSystemModel::SystemModel model;
    if (models) {
        loadModel(model, options.input);
        writeModel(model, options);
    } else {
        convertHarness(model, options);
    }
}

} // namespace VexoWriters
