/*
 * Loads model, harness and scenario files by handing each file to a reader chosen by its
 * extension. readModel and initializeModel clear the error message and warnings first, refuse an
 * unknown extension, and then build and run the reader inside guarded. Any exception thrown while
 * parsing becomes m_errorMessage plus a false or null result. Scenario files share one
 * process-wide ifstream, which every file-based createScenarioReader call closes and reopens.
 */
#include "loading/Reader.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "loading/VAHReader.h"
#include "loading/VAMReader.h"
#include "loading/VASReader.h"
#include "loading/VXHReader.h"
#include "loading/VXMReader.h"
#include "model/HybridState.h"
#include "values/StringUtilities.h"

namespace VexoReaders {

namespace {

// One scenario file stream for the process: opening another file ends reading of the first.
std::ifstream& scenarioStream() {
    // A function-local static, so every VASReader built from a file reads this same object.
    // Reopening it for a new file redirects any reader still holding it.
    static std::ifstream stream;
    return stream;
}

// Returns true only when the action finishes normally. Any std::exception message, or a fixed text
// for other thrown types, goes into message.
template <class Action>
bool guarded(std::string& message, Action action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown failure while reading";
    }
    return false;
}

} // namespace

bool Reader::readModel(VexoSystemModel::SystemModel& model, const std::string& fileName) {
    clearErrorMessage();
    // Warnings are cleared up front, so a failed read reports none left over from the previous
    // file.
    m_warnings.clear();
    const std::string extension = VexoUtilities::findFileExtension(fileName);
    // The extension is checked before guarded, so no reader is built for an unknown format.
    if (extension != ".vxm" && extension != ".vam") {
        m_errorMessage = "Unrecognized model file extension: '" + extension + "'";
        return false;
    }
    return guarded(m_errorMessage, [&] {
        std::unique_ptr<ModelReader> reader;
        if (extension == ".vxm") {
            reader = std::make_unique<VexoReaders_Impl::VXMReader>(fileName, model);
        } else {
            reader = std::make_unique<VexoReaders_Impl::VAMReader>(fileName, model);
        }
        reader->parse();
        // Warnings are copied only after parse returns. A parse that throws leaves the list empty.
        m_warnings = reader->getWarnings();
    });
}

VexoSystemModel::HybridState* Reader::initializeModel(VexoSystemModel::SystemModel& model,
                                                      const std::string& fileName) {
    clearErrorMessage();
    m_warnings.clear();
    const std::string extension = VexoUtilities::findFileExtension(fileName);
    if (extension != ".vah" && extension != ".vxh") {
        m_errorMessage = "Unrecognized harness file extension: '" + extension + "'";
        return nullptr;
    }
    VexoSystemModel::HybridState* state = nullptr;
    // The boolean result is not needed. On failure the assignment below never runs, so state stays
    // nullptr and m_errorMessage holds the cause.
    guarded(m_errorMessage, [&] {
        std::unique_ptr<HarnessReader> reader;
        if (extension == ".vxh") {
            reader = std::make_unique<VexoReaders_Impl::VXHReader>(fileName, model);
        } else {
            reader = std::make_unique<VexoReaders_Impl::VAHReader>(fileName, model);
        }
        state = reader->parse();
        m_warnings = reader->getWarnings();
    });
    return state;
}

ScenarioReader* Reader::createScenarioReader(const std::string& fileName, VexoScenarioManager::Scenario& scenario) {
    clearErrorMessage();
    if (fileName.empty()) {
        // An empty name skips every extension check and reads standard input.
        return new VexoReaders_Impl::VASReader(std::cin, scenario);
    }
    const std::string extension = VexoUtilities::findFileExtension(fileName);
    // A .vxs file is recognized but refused with its own message, separate from the message for
    // unknown extensions.
    if (extension == ".vxs") {
        m_errorMessage = "XML scenario file format is not implemented";
        return nullptr;
    }
    if (extension != ".vas") {
        m_errorMessage = "Unrecognized scenario file extension: '" + extension + "'";
        return nullptr;
    }
    std::ifstream& stream = scenarioStream();
    // close sets failbit when no file was open, so clear resets the flags before the new file is
    // opened.
    stream.close();
    stream.clear();
    stream.open(fileName);
    // A directory opens but cannot be read: look ahead once so it is refused here, not taken as empty.
    if (stream.is_open() && stream.peek() == std::ifstream::traits_type::eof() && stream.bad()) {
        stream.close();
    }
    if (!stream.is_open()) {
        m_errorMessage = "Unable to open '" + fileName + "' for reading";
        return nullptr;
    }
    return new VexoReaders_Impl::VASReader(stream, scenario);
}

} // namespace VexoReaders
