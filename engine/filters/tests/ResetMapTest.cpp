/*
 * Checks that a ResetMap keeps the first value given for each variable, whether it arrives by
 * single insert, from a std map, or from another ResetMap. Lookups key on the variable's address.
 */
#include <gtest/gtest.h>

#include "filters/ResetMap.h"
#include "model/Variable.h"
#include "values/RealValue.h"

using VexoFilters::ResetMap;

namespace {

// insert reports false when the key is already present and keeps the old value. The bulk inserts
// follow the same rule, so key 0 keeps one and key 1 keeps two.
TEST(ResetMapTest, FirstAssignmentToAVariableWinsHoweverItArrives) {
    const VexoValue::RealValue one(1, nullptr, false), two(2, nullptr, false), three(3, nullptr, false);
    const VexoSystemModel::Variable variables[3] = {{VexoValue::REAL, nullptr, nullptr, false},
                                                    {VexoValue::REAL, nullptr, nullptr, false},
                                                    {VexoValue::REAL, nullptr, nullptr, false}};
    // Keys are addresses into this array, so the three identical variables are still three
    // distinct keys.
    auto key = [&variables](int i) { return &variables[i]; };
    ResetMap resets;
    EXPECT_TRUE(resets.insert(key(0), &one));
    EXPECT_FALSE(resets.insert(key(0), &two));
    resets.insert(ResetMap::Map{{key(0), &three}, {key(1), &two}});
    ResetMap later;
    later.insert(key(1), &three);
    later.insert(key(2), &three);
    resets.insert(later);

    EXPECT_EQ(resets.size(), 3u);
    EXPECT_EQ(resets.getValue(*key(0)), &one);
    EXPECT_EQ(resets.getValue(*key(1)), &two);
    EXPECT_EQ(resets.getValue(*key(2)), &three);
    EXPECT_TRUE(resets.invariant());
    resets.clear();
    EXPECT_TRUE(resets.empty());
    // After clear, a lookup for a missing variable yields nullptr.
    EXPECT_EQ(resets.getValue(*key(0)), nullptr);
}

} // namespace
