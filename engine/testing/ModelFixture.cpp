/*
 * Builds each test's model from scratch: the constructor destroys the name service singleton
 * before making a new model and a factory over it, so names from an earlier test do not carry
 * over. Variables are created through the factory, then registered under a name. The tree helpers
 * allocate raw nodes with new, and the setters write values into the model's bindings.
 */
#include "testing/ModelFixture.h"

ModelFixture::ModelFixture() {
    VexoSystemModel::NameService::destroy();
    model = std::make_unique<VexoSystemModel::SystemModel>();
    factory = std::make_unique<VexoSystemModel::SystemModelFactory>(*model);
}

VexoSystemModel::NameService& ModelFixture::names() { return VexoSystemModel::NameService::getInstance(); }

const VexoSystemModel::Bindings& ModelFixture::bindings() const { return model->getBindings(); }

const VexoSystemModel::Variable& ModelFixture::real(const std::string& name, bool isState) {
    return named(*factory->createRealVariable(isState, nullptr), name);
}

const VexoSystemModel::Variable& ModelFixture::interval(const std::string& name, bool isState) {
    return named(*factory->createIntervalVariable(isState, nullptr), name);
}

const VexoSystemModel::Variable& ModelFixture::named(const VexoSystemModel::Variable& variable,
                                                     const std::string& name) {
    names().nameVariable(name, variable);
    return variable;
}

// Nodes come back as raw pointers; nothing here frees them, so the caller or the tree that takes
// them must.
ModelFixture::Node* ModelFixture::v(const VexoSystemModel::Variable& variable) {
    return new VexoExpressionTreeNodes::VariableOperandNode(variable);
}

ModelFixture::Node* ModelFixture::c(double magnitude) {
    return new VexoExpressionTreeNodes::ConstantOperandNode(magnitude);
}

ModelFixture::Node* ModelFixture::op(Code code, Node* left, Node* right) {
    return new VexoExpressionTreeNodes::OperatorNode(code, left, right, false);
}

void ModelFixture::setReal(const VexoSystemModel::Variable& variable, double magnitude) {
    // bindings() returns a const reference yet set is called on it, so Bindings::set is callable
    // on a const object.
    bindings().set(variable, VexoValue::RealValue(magnitude, nullptr, true));
}

void ModelFixture::setInterval(const VexoSystemModel::Variable& variable, double lower, double upper) {
    bindings().set(variable, VexoValue::IntervalValue(VexoUtilities::Interval(lower, upper), nullptr, true));
}

VexoUtilities::Interval ModelFixture::intervalOf(const VexoSystemModel::Variable& variable) const {
    // Precondition: the variable's binding is a NumericValue, since the static_cast checks
    // nothing.
    return static_cast<const VexoValue::NumericValue*>(bindings().get(variable))->getInterval();
}
