/*
 * Feeds text steps, one at a time, to a RecoveryPricing and compares each reply, written as "cost
 * notes", with the case's expected line. Each step becomes a fault injection, a fault withdrawal
 * or a command record through pricingRecord. The pricing object keeps its state across the steps
 * of one case, so their order decides the answers. A case either uses a BrisaLiteOracle or an
 * engine-backed BrisaOracle, and the engine needs ZEL_HOME set before it is built. The engine's
 * own prices depend on its model, so engine steps with an empty expected line check only that one
 * reply came with the no-recovery note.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "oracles/BrisaLiteOracle.h"
#include "oracles/BrisaOracle.h"
#include "peers/oracle/RecoveryPricing.h"
#include <zel/BoolValue.h>
#include <zel/CommandData.h>
#include <zel/FaultInjectData.h>
#include <zel/StringValue.h>

namespace {

// One record passed to the oracle: "inject C M", "withdraw C M" or
// "command ID VALUE" (VALUE true, false or a system action).
std::unique_ptr<Zel::ZelData> pricingRecord(const std::string& step) {
    // The step is split on blanks, and a missing word leaves its string empty. For example,
    // "command systemAction ABORT" gives verb "command", first "systemAction" and second "ABORT",
    // which becomes a StringValue.
    std::istringstream words(step);
    std::string verb, first, second;
    words >> verb >> first >> second;
    if (verb == "command") {
        std::unique_ptr<Zel::Value> value;
        if (second == "true" || second == "false") {
            value = std::make_unique<Zel::BoolValue>(second == "true");
        } else {
            value = std::make_unique<Zel::StringValue>(second);
        }
        return std::make_unique<Zel::CommandData>(0, first, value.get());
    }
    // Any verb other than "command" builds a fault record, and only "inject" marks it as an
    // injection. So "withdraw EY244 StuckOpen" yields Fault("EY244", "StuckOpen") with the
    // injection flag false.
    return std::make_unique<Zel::FaultInjectData>(0, Zel::Fault(first, second), verb == "inject");
}

// engine selects the oracle in makeOracle, and answers[i] is the expected reply to steps[i].
struct PricingCase {
    const char* name;
    bool engine;
    std::vector<const char*> steps;
    // The answers, each as "cost notes", one line per step (empty when none).
    std::vector<const char*> answers;
};

// The note an engine reply to an injection must carry when its exact price is not checked.
const char* const NOTHING = "cost without recovery";

// Named in test output by its name, not its bytes.
void PrintTo(const PricingCase& c, std::ostream* out) { *out << c.name; }

// In RightAbortCostsNothing, the stuck-open injection is priced at 125 without recovery, and the
// abort that follows costs 0.
const PricingCase PRICING_CASES[] = {
    {"RightAbortCostsNothing",
     false,
     {"inject EY244 StuckOpen", "command systemAction ABORT"},
     {"125 cost without recovery", "0 cost of the commands issued"}},
    {"ScenarioCommandsGoToTheHistoryUnpriced",
     false,
     {"inject EY244 StuckOpen", "command EY260 true", "command systemAction ABORT"},
     {"125 cost without recovery", "", "0 cost of the commands issued"}},
    {"WithdrawalStartsAFreshStretch",
     false,
     {"inject EY244 StuckOpen", "command systemAction ABORT", "withdraw EY244 StuckOpen", "command systemAction NOP"},
     {"125 cost without recovery", "0 cost of the commands issued", "0 cost without recovery", ""}},
    {"EnginePricesTwoFaultsAndAnAbort",
     true,
     {"inject EY160 StuckOpen", "inject EY244 StuckOpen", "command systemAction ABORT"},
     {"", "", "25 cost of the commands issued"}},
};

class RecoveryPricingTest : public ::testing::TestWithParam<PricingCase> {
protected:
    std::unique_ptr<Oracle> makeOracle() const {
        if (!GetParam().engine) {
            return std::make_unique<BrisaLiteOracle>(2400);
        }
        // The engine-backed oracle reads its model through BIN_DIR of this home.
        setenv("ZEL_HOME", ZEL_RECOVERY_MODEL_HOME, 1);
        return std::make_unique<BrisaOracle>();
    }
};

TEST_P(RecoveryPricingTest, PricesWhatTheAlgorithmIssuedPerStretchOfFaults) {
    const PricingCase& c = GetParam();
    const Zel::BoolValue closed(true);
    // closed is declared before pricing, so it outlives the object that was handed its address.
    RecoveryPricing pricing(makeOracle(), {Zel::CommandSet{Zel::Command("EY260", &closed)}});
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        // The temporary record from pricingRecord lives until the end of this statement, which
        // covers the whole handle call.
        const std::vector<Zel::RecoveryData> answers = pricing.handle(*pricingRecord(c.steps[i]));
        const std::string expected = c.answers[i];
        // Only for the lite oracle does an empty expected line mean no reply at all. An engine
        // step still needs exactly one reply.
        if (expected.empty() && !c.engine) {
            EXPECT_TRUE(answers.empty()) << c.steps[i];
            continue;
        }
        // ASSERT ends the case here, so answers[0] is never read from an empty vector.
        ASSERT_EQ(answers.size(), 1u) << c.steps[i];
        std::ostringstream answer;
        answer << answers[0].getCost() << " " << answers[0].getNotes();
        if (expected.empty()) {
            // The engine's own prices depend on its model: only that it answered counts.
            EXPECT_EQ(answers[0].getNotes(), NOTHING) << c.steps[i];
        } else {
            EXPECT_EQ(answer.str(), expected) << c.steps[i];
        }
    }
}

// Test names come from the case names, so each name must be unique and usable as an identifier.
INSTANTIATE_TEST_SUITE_P(Runs, RecoveryPricingTest, ::testing::ValuesIn(PRICING_CASES),
                         [](const ::testing::TestParamInfo<PricingCase>& info) { return info.param.name; });

} // namespace
