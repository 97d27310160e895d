/*
 * Reads an ASCII harness file as a sequence of declarations, each opened by a type word, and
 * records what each one says in a RunInitializer. parse first reads the whole file. It then stores
 * the initializer's covariance on the model and finally builds the initial hybrid state. Errors
 * raised while reading are rethrown with the position where the failing declaration began, plus a
 * hint. Errors from the final build are tied to the end of the file.
 */
#include "loading/VAHReader.h"

#include <sstream>
#include <stdexcept>

#include "loading/MessageHints.h"
#include "loading/ParameterSetter.h"
#include "model/Component.h"
#include "model/Covariance.h"
#include "model/HybridState.h"
#include "model/Location.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/Variable.h"
#include "values/StringUtilities.h"
#include "values/Tolerance.h"
#include "values/Value.h"
#include "values/ValueCreator.h"

namespace VexoReaders_Impl {

namespace {

// Only the Component line checks carry the format prefix.
const std::string PREFIX = "Loading ASCII Harness - ";

// The shared name service in which components, locations and variables are looked up.
VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }

// The whole token must be a finite decimal number.
double readNoise(const std::string& text, const char* failure) {
    // parseRealString returns a success flag and the number; failure is the message thrown when
    // the flag is false.
    const auto noise = VexoUtilities::parseRealString(text);
    if (!noise.first) {
        throw std::runtime_error(failure);
    }
    return noise.second;
}

} // namespace

// m_input is bound to m_source's stream, which works because m_source is declared first and so is
// constructed first.
VAHReader::VAHReader(const std::string& fileName, VexoSystemModel::SystemModel& model)
    : HarnessReader(fileName, model), m_source(fileName), m_input(m_source.stream()),
      m_initializer(std::make_unique<VexoLoaders::RunInitializer>(model)) {}

VexoSystemModel::HybridState* VAHReader::parse() {
    parseInput();
    // The covariance is set on the model before the hybrid state is created.
    m_model.setCovariance(m_initializer->createCovariance());
    try {
        return m_initializer->createHybridState();
    } catch (const std::exception& e) {
        // What is missing is known only at the end of the file.
        throw std::runtime_error(m_source.whereEnd() + ": " + e.what());
    }
}

void VAHReader::parseInput() {
    if (!m_source.isOpen()) {
        throw std::runtime_error("Unable to open harness file: " + m_fileName);
    }
    while (!m_input.eof()) {
        // Taken before the type word is read, so error messages point at the start of the failing
        // declaration.
        const std::size_t start = m_source.nextWordPosition();
        const std::string typeWord = readTypeWord();
        // An empty word means only whitespace was left, which is a normal end of file.
        if (typeWord.empty()) {
            return;
        }
        try {
            readDeclaration(typeWord);
        } catch (const std::exception& e) {
            throw std::runtime_error(m_source.where(start) + ": " + typeWord + ": " + e.what() +
                                     MessageHints::forDeclaration(typeWord, e.what()));
        }
    }
}

std::string VAHReader::readTypeWord() {
    std::string word;
    m_input >> word;
    // End of file with a word read means the file stops right after the type word, as with a last
    // line "Parameter" and no newline; that declaration has no fields, so it is an error.
    if (m_input.eof()) {
        if (!word.empty()) {
            throw std::runtime_error("Unexpected End of file (" + m_fileName + ") before parse completed.");
        }
        return word;
    }
    if (m_input.fail()) {
        throw std::runtime_error(std::string("Error reading object type ") + "in harness file " + m_fileName);
    }
    return word;
}

std::string VAHReader::readToken() {
    std::string token;
    m_input >> token;
    // Running out of input is not an error here; the token then comes back empty.
    if (m_input.fail() && !m_input.eof()) {
        throw std::runtime_error("Read failure");
    }
    return token;
}

void VAHReader::readDeclaration(const std::string& typeWord) {
    if (typeWord == "Component") {
        readComponent();
    } else if (typeWord == "InputVariable") {
        readInputVariable();
    } else if (typeWord == "OutputVariable") {
        readOutputVariable();
    } else if (typeWord == "StateVariable") {
        readStateVariable();
    } else if (typeWord == "Parameter") {
        readParameter();
    } else {
        throw std::runtime_error("Unknown Object Type: '" + typeWord + "' in harness file: " + m_fileName);
    }
}

const VexoSystemModel::Variable& VAHReader::findVariable(const std::string& name) const {
    const auto* variable = names().findVariable(name, true, nullptr);
    if (variable == nullptr) {
        throw std::runtime_error("Cannot find variable specified in harness file: '" + name + "'");
    }
    return *variable;
}

void VAHReader::readComponent() {
    const std::string componentName = readToken();
    const std::string locationText = readToken();
    // A location without a dot is relative to the component: "Pump On" looks up "Pump.On", while
    // "Pump Tank.Full" looks up "Tank.Full" and then fails the ownership test below.
    const std::string locationName =
        locationText.find('.') != std::string::npos ? locationText : componentName + "." + locationText;
    const auto* component = names().findComponent(componentName, true, nullptr);
    if (component == nullptr) {
        throw std::runtime_error(PREFIX + "Cannot find Component '" + componentName + "' specified in harness file");
    }
    const auto* location = names().findLocation(locationName, true, nullptr);
    if (location == nullptr) {
        throw std::runtime_error(PREFIX + "Cannot find Location '" + locationName + "' specified in harness file");
    }
    if (component->getLocations().empty()) {
        throw std::runtime_error(PREFIX + "Component '" + componentName + "' does not have Locations.");
    }
    // Compared by address, so the location must belong to this very component object.
    if (&location->getComponent() != component) {
        throw std::runtime_error(PREFIX + "Location '" + locationName + "' does not belong to Component '" +
                                 componentName + "'");
    }
    m_initializer->setInitialLocation(*component, *location);
}

void VAHReader::readInputVariable() { m_initializer->makeInput(findVariable(readToken())); }

void VAHReader::readOutputVariable() {
    std::string line;
    // The fields come from the rest of this line only, so the optional noise cannot be taken from
    // the next line.
    std::getline(m_input, line);
    std::istringstream fields(line);
    std::string name;
    if (!(fields >> name)) {
        throw std::runtime_error("Unable to parse the output variable information of the harness file");
    }
    const auto& variable = findVariable(name);
    m_initializer->makeOutput(variable);
    std::string noiseText;
    // Without a second field, no sensor noise is set for the variable.
    if (!(fields >> noiseText)) {
        return;
    }
    const double noise = readNoise(noiseText, "Unable to parse the output variable information of the harness file");
    // Zero is accepted; only negative values fail.
    if (!(noise >= 0.0)) {
        throw std::runtime_error("Negative value for sensor noise");
    }
    m_initializer->setSensorNoise(variable, noise);
}

void VAHReader::readStateVariable() {
    std::string line;
    std::getline(m_input, line);
    std::istringstream fields(line);
    std::string name;
    std::string valueText;
    std::string noiseText;
    // Used when the line gives no noise field.
    double noise = VexoUtilities::TOLERANCE;
    fields >> name >> valueText;
    // Noise is read and checked before the name is looked up, so a bad noise value is reported
    // first.
    if (fields >> noiseText) {
        noise = readNoise(noiseText, "Unable to parse the state variable information of the harness file");
    }
    if (!(noise >= 0.0)) {
        throw std::runtime_error("Negative value for process noise");
    }
    const auto& variable = findVariable(name);
    // Having a derivative is what marks a state variable here.
    if (variable.getDerivative() == nullptr) {
        throw std::runtime_error("Variable: " + name + " specified in harness file is not a state variable");
    }
    // Each state variable may be given only one initial value in the file.
    if (m_initializer->getInitialValue(variable) != nullptr) {
        throw std::runtime_error("Initial Value already given for " + name);
    }
    m_initializer->setInitialValue(
        variable, VexoValue::ValueCreator::createValue(valueText, variable.getType(), variable.getDomain()));
    m_initializer->setProcessNoise(variable, noise);
}

void VAHReader::readParameter() {
    const std::string name = readToken();
    const std::string value = readToken();
    // Both tokens are read from the stream rather than from one line, so they may sit on later
    // lines; ParameterSetter handles name dispatch and the value.
    VexoParameters::ParameterSetter::dispatchOnParameterName(name, value, m_model);
}

} // namespace VexoReaders_Impl
