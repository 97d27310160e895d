#include "tools/vexo/Converter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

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

// A model and, for a harness conversion, the harness loaded into it. Only one model lives at a
// time: the name service is the process's.
struct Loaded {
    std::unique_ptr<VexoSystemModel::SystemModel> model;
    std::unique_ptr<VexoSystemModel::HybridState> state;
};

// "" for no harness.
void load(Loaded& loaded, const std::string& modelFile, const std::string& harnessFile) {
    loaded.state.reset();
    loaded.model.reset();
    VexoLoaders_Impl::initializeParsing();
    // Run parameters are process-wide: only this harness may set them.
    VexoParameters::Parameters::getInstance().reset();
    loaded.model = std::make_unique<VexoSystemModel::SystemModel>();
    VexoReaders::Reader reader;
    if (!reader.readModel(*loaded.model, modelFile)) {
        throw std::runtime_error(reader.getErrorMessage());
    }
    if (harnessFile.empty()) {
        return;
    }
    loaded.state.reset(reader.initializeModel(*loaded.model, harnessFile));
    if (!loaded.state) {
        throw std::runtime_error(reader.getErrorMessage());
    }
}

std::string render(const Loaded& loaded, const std::string& extension, bool nested) {
    std::ostringstream out;
    if (loaded.state) {
        const HarnessWriter writer(*loaded.model, *loaded.state);
        if (extension == ".vah") {
            writer.writeAscii(out);
        } else {
            writer.writeXml(out);
        }
        return out.str();
    }
    const ModelWriter writer(*loaded.model);
    if (extension == ".vam") {
        writer.writeAscii(out);
    } else if (nested) {
        writer.writeNestedXml(out);
    } else {
        writer.writeFlatXml(out);
    }
    return out.str();
}

// The ASCII form's lines, sorted: two loads of one model give the same whatever the order of
// their declarations, and every number is written exactly.
std::vector<std::string> fingerprint(const Loaded& loaded) {
    std::ostringstream out;
    ModelWriter(*loaded.model).writeAscii(out);
    if (loaded.state) {
        HarnessWriter(*loaded.model, *loaded.state).writeAscii(out);
    }
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A new file next to the output, with the output's extension so the reader takes its format.
std::string temporaryFile(const std::string& output, const std::string& text) {
    const std::string extension = VexoUtilities::findFileExtension(output);
    std::string name = output + ".XXXXXX" + extension;
    const int descriptor = mkstemps(&name[0], static_cast<int>(extension.size()));
    if (descriptor < 0) {
        throw std::runtime_error("Unable to open '" + output + "' for writing");
    }
    close(descriptor);
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::remove(name.c_str());
        throw std::runtime_error("Unable to write '" + output + "'");
    }
    return name;
}

// Reloads the written file and compares; throws when it does not load into the same model.
void verify(const Converter::Options& options, bool models, const std::string& written,
            const std::vector<std::string>& expected) {
    Loaded back;
    try {
        load(back, models ? written : options.model, models ? "" : written);
    } catch (const std::exception& e) {
        throw std::runtime_error("The converted file would not load: " + std::string(e.what()));
    }
    if (fingerprint(back) != expected) {
        throw std::runtime_error("The converted file would not load into the same model");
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
    if (harnesses && options.model.empty()) {
        throw std::runtime_error("A harness needs its model: give --model");
    }
    std::string text;
    std::vector<std::string> expected;
    {
        Loaded original;
        load(original, models ? options.input : options.model, models ? "" : options.input);
        text = render(original, to, options.nested);
        expected = fingerprint(original);
    }
    // The output is replaced only by a file known to load into the same model.
    const std::string written = temporaryFile(options.output, text);
    try {
        verify(options, models, written, expected);
    } catch (...) {
        std::remove(written.c_str());
        throw;
    }
    if (std::rename(written.c_str(), options.output.c_str()) != 0) {
        std::remove(written.c_str());
        throw std::runtime_error("Unable to open '" + options.output + "' for writing");
    }
}

} // namespace VexoWriters
