/*
 * Creates a named Real or Interval constant. The text overload checks the type, requires non-empty
 * text, parses it, and delegates to a typed overload. That overload checks the name is unused,
 * builds the value, and passes it through name(), which hands ownership to the name service only
 * when naming succeeds.
 */
#include "loading/ConstantCreator.h"

#include <stdexcept>

#include "model/NameService.h"
#include "values/IntervalValue.h"
#include "values/RealValue.h"
#include "values/StringUtilities.h"
#include "values/Tolerance.h"

namespace VexoLoaders_Impl {

const VexoValue::Value* ConstantCreator::createConstant(const std::string& typeText, const std::string& valueText) {
    if (typeText != "Interval" && typeText != "Real") {
        throw std::runtime_error("Unknown type '" + typeText + "' for Constant '" + getName() + "'");
    }
    if (valueText.empty()) {
        throw std::runtime_error("Constant '" + getName() + "' has no value");
    }
    if (typeText == "Real") {
        // parseRealString gives success in first and the number in second, while
        // parseIntervalString below gives the interval in first and success in second.
        auto real = VexoUtilities::parseRealString(valueText);
        if (!real.first) {
            throw std::runtime_error("Real Constant '" + getName() + "' has invalid real value '" + valueText + "'");
        }
        return createConstant(real.second);
    }
    auto interval = VexoUtilities::parseIntervalString(valueText);
    if (!interval.second) {
        throw std::runtime_error("Interval Constant '" + getName() + "' has invalid Interval value '" + valueText +
                                 "'");
    }
    return createConstant(interval.first);
}

void ConstantCreator::checkUnique() const {
    if (names().findConstant(getName(), true, nullptr) != nullptr) {
        throw std::runtime_error("There is already a constant with name '" + getName() + "'");
    }
}

// The unique_ptr frees the value if nameConstant refuses it; release runs only after acceptance,
// so ownership passes exactly once.
const VexoValue::Value* ConstantCreator::name(std::unique_ptr<const VexoValue::Value> value) {
    if (!names().nameConstant(getName(), value.get())) {
        throw std::runtime_error("There is already a constant with name '" + getName() + "'");
    }
    return value.release();
}

const VexoValue::Value* ConstantCreator::createConstant(double value) {
    checkUnique();
    return name(std::make_unique<VexoValue::RealValue>(value, nullptr, false));
}

const VexoValue::Value* ConstantCreator::createConstant(const VexoUtilities::Interval& value) {
    checkUnique();
    // Emptiness is judged with the shared tolerance and after the name check, so a duplicate name
    // is reported before an empty interval.
    if (value.isEmpty(VexoUtilities::TOLERANCE)) {
        throw std::runtime_error("An Interval constant can not be empty");
    }
    return name(std::make_unique<VexoValue::IntervalValue>(value, nullptr, false));
}

} // namespace VexoLoaders_Impl
