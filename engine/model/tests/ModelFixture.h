/*
 * Gives every test a new system model and factory after clearing the global name service, so names
 * from an earlier test cannot leak in. Helpers create named real and interval variables, build
 * expression tree nodes for variables, constants and operators, and read or write values through
 * the model's bindings.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/Bindings.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/SystemModelFactory.h"
#include "values/ConstantOperandNode.h"
#include "values/IntervalValue.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/VariableOperandNode.h"

// A fresh model and name service per test, with shorthands for building trees.
class ModelFixture : public ::testing::Test {
protected:
    using Code = VexoExpressionTreeNodes_Impl::OperatorCode;
    using Node = VexoExpressionTreeNodes::ExpressionNode;

    ModelFixture() {
        // The name service is a process-wide instance, so it is emptied before each test builds
        // its model.
        VexoSystemModel::NameService::destroy();
        model = std::make_unique<VexoSystemModel::SystemModel>();
        // The factory is built on the model; members are destroyed in reverse order, so the
        // factory goes before the model it refers to.
        factory = std::make_unique<VexoSystemModel::SystemModelFactory>(*model);
    }

    VexoSystemModel::NameService& names() { return VexoSystemModel::NameService::getInstance(); }
    const VexoSystemModel::Bindings& bindings() const { return model->getBindings(); }

    const VexoSystemModel::Variable& real(const std::string& name, bool isState = false) {
        return named(*factory->createRealVariable(isState, nullptr), name);
    }
    const VexoSystemModel::Variable& interval(const std::string& name, bool isState = false) {
        return named(*factory->createIntervalVariable(isState, nullptr), name);
    }
    const VexoSystemModel::Variable& named(const VexoSystemModel::Variable& variable, const std::string& name) {
        names().nameVariable(name, variable);
        return variable;
    }

    static Node* v(const VexoSystemModel::Variable& variable) {
        return new VexoExpressionTreeNodes::VariableOperandNode(variable);
    }
    static Node* c(double magnitude) { return new VexoExpressionTreeNodes::ConstantOperandNode(magnitude); }
    // right defaults to null for operators that take one operand.
    static Node* op(Code code, Node* left, Node* right = nullptr) {
        return new VexoExpressionTreeNodes::OperatorNode(code, left, right, false);
    }

    void setReal(const VexoSystemModel::Variable& variable, double magnitude) {
        bindings().set(variable, VexoValue::RealValue(magnitude, nullptr, true));
    }
    void setInterval(const VexoSystemModel::Variable& variable, double lower, double upper) {
        bindings().set(variable, VexoValue::IntervalValue(VexoUtilities::Interval(lower, upper), nullptr, true));
    }
    VexoUtilities::Interval intervalOf(const VexoSystemModel::Variable& variable) const {
        // Assumes the bound value is numeric, such as the real and interval values set above.
        return static_cast<const VexoValue::NumericValue*>(bindings().get(variable))->getInterval();
    }

    std::unique_ptr<VexoSystemModel::SystemModel> model;
    std::unique_ptr<VexoSystemModel::SystemModelFactory> factory;
};
