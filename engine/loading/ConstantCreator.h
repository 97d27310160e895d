/*
 * Declares the creator of named constants. The text overload parses a Real or Interval value, the
 * typed overloads build one directly, and the private helpers check that the name is free and
 * register the value.
 */
#pragma once

#include "loading/ModelEntityCreator.h"
#include "values/Interval.h"

namespace VexoValue {
class Value;
}

namespace VexoLoaders_Impl {

class ConstantCreator : public ModelEntityCreator {
public:
    ConstantCreator(const std::string& name, VexoSystemModel::SystemModel& model) : ModelEntityCreator(name, model) {}

    // The name service owns the returned value.
    const VexoValue::Value* createConstant(const std::string& typeText, const std::string& valueText);
    const VexoValue::Value* createConstant(double value);
    const VexoValue::Value* createConstant(const VexoUtilities::Interval& value);

private:
    void checkUnique() const;
    const VexoValue::Value* name(std::unique_ptr<const VexoValue::Value> value);
};

} // namespace VexoLoaders_Impl
