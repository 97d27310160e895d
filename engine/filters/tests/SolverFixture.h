/*
 * Test base that builds a fresh system model and loader for each test. Tests declare real
 * variables by name, sort them into a variable partition, and parse constraint texts against the
 * loader's symbol table. solve then builds an EquationSolver over the active constraints and that
 * partition. evaluate and holds map a tree onto the model's bindings only for the duration of one
 * query.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "filters/EquationSolver.h"
#include "loading/ConstraintParser.h"
#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/SystemModelLoader.h"
#include "model/Bindings.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/VariablePartition.h"
#include "values/OperatorNode.h"
#include "values/RealValue.h"
#include "values/Value.h"

// A fresh model with real variables declared by name, constraint texts parsed against them, and a
// partition the solver works over.
class SolverFixture : public ::testing::Test {
protected:
    using ExpressionNode = VexoExpressionTreeNodes::ExpressionNode;
    using OperatorNode = VexoExpressionTreeNodes::OperatorNode;
    using Variable = VexoSystemModel::Variable;

    // The parameter singleton is reset before parsing is set up, so settings changed by an earlier
    // test do not leak in. The loader is constructed over *model, so the model must exist first.
    SolverFixture() {
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        model = std::make_unique<VexoSystemModel::SystemModel>();
        loader = std::make_unique<VexoLoaders::SystemModelLoader>(*model, true);
    }

    // Teardown runs opposite to construction: the solver built from loaded constraints goes first,
    // then the loader that refers to the model, then the model. The parameter singleton is
    // destroyed last.
    ~SolverFixture() override {
        solver.reset();
        loader.reset();
        model.reset();
        VexoParameters::Parameters::destroy();
    }

    // The name must already be declared; the result of the lookup is dereferenced without a check.
    // The empty second argument is passed as given.
    const Variable& variable(const std::string& name) { return *loader->getSymbolTable().findVariable(name, ""); }
    // Declares real variables; a state also gets its derivative "<name>D".
    void declare(std::initializer_list<const char*> names, bool isState = false) {
        for (const char* name : names) {
            loader->createVariable(name, "Real", isState, "");
        }
    }
    // Each of these appends in call order. That order sets the matrix columns, so in the row tests
    // input u is column 0 and v is column 1.
    void input(const char* name) { partition.inputs.push_back(&variable(name)); }
    void state(const char* name) { partition.states.push_back(&variable(name)); }
    void output(const char* name) { partition.outputs.push_back(&variable(name)); }
    void autonomous(const char* name) { partition.autonomous.push_back(&variable(name)); }

    std::unique_ptr<ExpressionNode> parse(const std::string& text) {
        return std::unique_ptr<ExpressionNode>(
            VexoLoaders::ConstraintParser::parse(text, *model, loader->getSymbolTable(), nullptr));
    }
    // The cast assumes the parsed text is an equation whose root is an operator node.
    std::unique_ptr<OperatorNode> parseEquation(const std::string& text) {
        return std::unique_ptr<OperatorNode>(static_cast<OperatorNode*>(parse(text).release()));
    }
    // An active constraint of the model, held as the solver would get it.
    void constrain(const std::string& text) { active.push_back(loader->createConstraint(text, "", "false")); }

    // Builds a new solver on each call from the current active list and partition, so it must
    // follow the constrain and partition calls it depends on. Calling it again replaces the
    // previous solver.
    void solve() {
        solver = std::make_unique<VexoEquationSolver::EquationSolver>(active, partition);
        solver->createSecondaryConstraints(model->getBindings());
    }

    static std::string printed(const ExpressionNode& tree) {
        std::ostringstream out;
        tree.print(out);
        return out.str();
    }

    // Binds the variable to a known real value with that magnitude.
    void set(const std::string& name, double magnitude) {
        model->getBindings().set(variable(name), VexoValue::RealValue(magnitude, nullptr, true));
    }
    // The value the tree takes with the variables as bound; NaN when it cannot be evaluated.
    double evaluate(const ExpressionNode& tree) {
        VexoSystemModel::Bindings& bindings = model->getBindings();
        // The tree is mapped before evaluation and unmapped afterwards, so the bindings are left
        // as they were whether or not the value is known.
        bindings.mapExpressionNodes(tree);
        const auto* value = dynamic_cast<const VexoValue::RealValue*>(tree.evaluate(bindings));
        const double result = value != nullptr && value->isKnown() ? value->getMagnitude() : std::nan("");
        bindings.unmapExpressionNodes(tree);
        return result;
    }

    // Same map, query and unmap sequence as evaluate, but asks whether the bindings entail the
    // tree.
    bool holds(const ExpressionNode& tree) {
        VexoSystemModel::Bindings& bindings = model->getBindings();
        bindings.mapExpressionNodes(tree);
        const bool entailed = tree.entailed(bindings);
        bindings.unmapExpressionNodes(tree);
        return entailed;
    }

    // Declared in construction order; the destructor resets them in reverse so that dependents go
    // first.
    std::unique_ptr<VexoSystemModel::SystemModel> model;
    std::unique_ptr<VexoLoaders::SystemModelLoader> loader;
    VexoSystemModel::VariablePartition partition;
    std::vector<const VexoSystemModel::Constraint*> active;
    std::unique_ptr<VexoEquationSolver::EquationSolver> solver;
};
