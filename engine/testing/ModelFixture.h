/*
 * Test base owning a model and its factory. It offers shorthands that create and name variables,
 * build expression nodes, and write and read bound values. The name service is a singleton shared
 * with the loaders, so the constructor resets it.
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

    ModelFixture();

    VexoSystemModel::NameService& names();
    const VexoSystemModel::Bindings& bindings() const;

    const VexoSystemModel::Variable& real(const std::string& name, bool isState = false);
    const VexoSystemModel::Variable& interval(const std::string& name, bool isState = false);
    const VexoSystemModel::Variable& named(const VexoSystemModel::Variable& variable, const std::string& name);

    static Node* v(const VexoSystemModel::Variable& variable);
    static Node* c(double magnitude);
    // right defaults to nullptr so a call can pass a single operand.
    static Node* op(Code code, Node* left, Node* right = nullptr);

    void setReal(const VexoSystemModel::Variable& variable, double magnitude);
    void setInterval(const VexoSystemModel::Variable& variable, double lower, double upper);
    VexoUtilities::Interval intervalOf(const VexoSystemModel::Variable& variable) const;

    // Declared before factory, the model is destroyed after it; the factory is built from *model
    // in the constructor.
    std::unique_ptr<VexoSystemModel::SystemModel> model;
    std::unique_ptr<VexoSystemModel::SystemModelFactory> factory;
};
