/*
 * Handles the elements of an XML harness document: each start element has its attributes checked
 * against an allowed list and is then turned into RunInitializer calls, or for parameters into a
 * setter that writes into the model. Component elements choose initial locations, Variable
 * elements mark inputs, outputs and states with their noise and initial values, and the end of the
 * document builds the covariance into the model and the initial hybrid state.
 */
#include "loading/VXHHandlerBase.h"

#include <stdexcept>

#include "loading/AttributeList.h"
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

// The initial-location checks speak as the ASCII harness's do.
const std::string LOCATION_PREFIX = "Loading XML Harness - ";

} // namespace

// The prefix goes to the base class, and the initializer is created at once so every element
// handler can use it.
VXHHandlerBase::VXHHandlerBase(VexoSystemModel::SystemModel& model)
    : XMLHandlerBase("In VXH Parser - "), m_model(model),
      m_initializer(std::make_unique<VexoLoaders::RunInitializer>(model)) {}

void VXHHandlerBase::startElement(const std::string& name, AttributeList& attributes) {
    if (name == "Harness") {
        // The root element takes no attributes.
        checkAttributes(name, attributes, {});
    } else if (name == "Component") {
        checkAttributes(name, attributes, {"name", "initiallocation"});
        startComponent(attributes);
    } else if (name == "Variable") {
        checkAttributes(name, attributes,
                        {"name", "input", "output", "state", "sensornoise", "initialvalue", "processnoise"});
        startVariable(attributes);
    } else if (name == "Parameter") {
        checkAttributes(name, attributes, {"name", "value"});
        startParameter(attributes);
    } else {
        fail("Unknown Start Element: " + name);
    }
}

// An attribute counts as set only when its value is a word isTrueWord accepts.
bool VXHHandlerBase::flag(const AttributeList& attributes, const std::string& attribute) const {
    return isTrueWord(attributes.getValue(attribute));
}

void VXHHandlerBase::endDocument() {
    // Runs after the elements have been read, so the covariance and state see all inputs, outputs,
    // noises and initial values given.
    m_model.setCovariance(m_initializer->createCovariance());
    m_initialState = m_initializer->createHybridState();
}

void VXHHandlerBase::startComponent(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Component is missing 'name' attribute");
    const std::string initial =
        required(attributes, "initiallocation", "Component is missing 'initiallocation' attribute");
    // A name that already holds a dot is used as given; otherwise it is qualified with the
    // component name.
    const std::string locationName =
        initial.find('.') != std::string::npos ? initial : VexoUtilities::qualify(name, initial);
    const auto* component = VexoSystemModel::NameService::getInstance().findComponent(name, true, nullptr);
    if (component == nullptr) {
        throw std::runtime_error(LOCATION_PREFIX + "Cannot find Component '" + name + "' specified in harness file");
    }
    const auto* location = VexoSystemModel::NameService::getInstance().findLocation(locationName, true, nullptr);
    if (location == nullptr) {
        throw std::runtime_error(LOCATION_PREFIX + "Cannot find Location '" + locationName +
                                 "' specified in harness file");
    }
    // Checked before ownership, so a component with no locations gets its own message.
    if (component->getLocations().empty()) {
        throw std::runtime_error(LOCATION_PREFIX + "Component '" + name + "' does not have Locations.");
    }
    // Compared by address: the location must be an object of this very component.
    if (&location->getComponent() != component) {
        throw std::runtime_error(LOCATION_PREFIX + "Location '" + locationName + "' does not belong to Component '" +
                                 name + "'");
    }
    m_initializer->setInitialLocation(*component, *location);
}

void VXHHandlerBase::startVariable(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Variable is missing 'name' attribute");
    const auto* variable = VexoSystemModel::NameService::getInstance().findVariable(name, true, nullptr);
    if (variable == nullptr) {
        fail("Cannot find Variable '" + name + "' specified in harness file");
    }
    // The three flags are tested independently, so one element may make a variable an input, an
    // output and a state at once.
    if (flag(attributes, "input")) {
        m_initializer->makeInput(*variable);
    }
    if (flag(attributes, "output")) {
        makeOutput(*variable, attributes.getValue("sensornoise"));
    }
    if (flag(attributes, "state")) {
        makeState(*variable, name, attributes);
    }
}

void VXHHandlerBase::makeOutput(const VexoSystemModel::Variable& variable, const std::string& sensorNoise) {
    // The variable becomes an output before the noise is checked; with an empty sensornoise no
    // noise is set for it.
    m_initializer->makeOutput(variable);
    if (sensorNoise.empty()) {
        return;
    }
    const double noise = number(sensorNoise, "Sensor noise value is not a number");
    // Zero noise is accepted; only a negative value is refused.
    if (noise < 0.0) {
        fail("Sensor noise value is negative");
    }
    m_initializer->setSensorNoise(variable, noise);
}

void VXHHandlerBase::makeState(const VexoSystemModel::Variable& variable, const std::string& name,
                               const AttributeList& attributes) {
    if (variable.getDerivative() == nullptr) {
        fail("Variable: " + name + " specified in harness file is not a state variable");
    }
    const std::string initial = required(attributes, "initialvalue", "Missing initial value");
    // A second initial value for the same state variable is refused rather than replacing the
    // first.
    if (m_initializer->getInitialValue(variable) != nullptr) {
        throw std::runtime_error("Initial Value already given for " + name);
    }
    m_initializer->setInitialValue(
        variable, VexoValue::ValueCreator::createValue(initial, variable.getType(), variable.getDomain()));
    const std::string noiseText = attributes.getValue("processnoise");
    // Without process noise text the tolerance value is used as the process noise.
    const double noise =
        noiseText.empty() ? VexoUtilities::TOLERANCE : number(noiseText, "Invalid Process Noise Value");
    m_initializer->setProcessNoise(variable, noise);
}

void VXHHandlerBase::startParameter(const AttributeList& attributes) {
    const std::string name = required(attributes, "name", "Parameter is missing 'name' attribute");
    const std::string value = required(attributes, "value", "Missing value for parameter: " + name);
    // The parameter name selects what the setter changes in the model; the value is passed on as
    // text.
    VexoParameters::ParameterSetter::dispatchOnParameterName(name, value, m_model);
}

} // namespace VexoReaders_Impl
