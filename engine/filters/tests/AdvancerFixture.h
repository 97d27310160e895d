/*
 * Provides a gtest fixture that gives each test a fresh system model and a factory bound to it. It
 * also supplies helpers that write real, interval and boolean values into the model's bindings.
 * makeState builds a hybrid state from a partial list of locations and a set of state values. The
 * static accessors cast raw Value pointers to the type a test expects, without any check.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/Bindings.h"
#include "model/HybridState.h"
#include "model/NameService.h"
#include "model/SystemModel.h"
#include "model/SystemModelFactory.h"
#include "model/Variable.h"
#include "values/BooleanValue.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"

// A fresh model per test, with shorthands for variables, values and hybrid states.
class AdvancerFixture : public ::testing::Test {
protected:
    using HybridState = VexoSystemModel::HybridState;
    using Variable = VexoSystemModel::Variable;

    // The name service is destroyed before the model exists, and the factory is built last because
    // it refers to *model.
    AdvancerFixture() {
        VexoSystemModel::NameService::destroy();
        model = std::make_unique<VexoSystemModel::SystemModel>();
        factory = std::make_unique<VexoSystemModel::SystemModelFactory>(*model);
    }

    const VexoSystemModel::Bindings& bindings() const { return model->getBindings(); }

    void setReal(const Variable& variable, double magnitude) const {
        bindings().set(variable, VexoValue::RealValue(magnitude, nullptr, true));
    }
    void setInterval(const Variable& variable, double lower, double upper) const {
        bindings().set(variable, VexoValue::IntervalValue(VexoUtilities::Interval(lower, upper), nullptr, true));
    }
    void setBoolean(const Variable& variable, bool value) const {
        bindings().set(variable, VexoValue::BooleanValue(value, true));
    }

    // A state whose locations are `locations` (one per component) and whose state values are the
    // given ones; derivatives and autonomous values are taken from the bindings.
    HybridState makeState(std::vector<const VexoSystemModel::Location*> locations,
                          const std::vector<std::pair<const Variable*, const VexoValue::Value*>>& values,
                          bool justify = false) const {
        // Pads with nullptr or truncates to one entry per component: one location given for three
        // components yields [loc, null, null].
        locations.resize(model->getComponents().size(), nullptr);
        HybridState::ValueMap stateValues(values.begin(), values.end());
        return HybridState(VexoSystemModel::SystemLocation(locations.data(), *model), stateValues, *model, justify);
    }

    // static_cast is unchecked, so the caller must know the value's real type; a wrong guess reads
    // the object as the wrong class.
    static const VexoValue::RealValue& asReal(const VexoValue::Value* value) {
        return *static_cast<const VexoValue::RealValue*>(value);
    }
    static const VexoValue::NumericValue& asNumeric(const VexoValue::Value* value) {
        return *static_cast<const VexoValue::NumericValue*>(value);
    }
    static const VexoValue::BooleanValue& asBoolean(const VexoValue::Value* value) {
        return *static_cast<const VexoValue::BooleanValue*>(value);
    }

    // Declared before factory, so it is destroyed after it, and the factory never outlives the
    // model it refers to.
    std::unique_ptr<VexoSystemModel::SystemModel> model;
    std::unique_ptr<VexoSystemModel::SystemModelFactory> factory;
};
