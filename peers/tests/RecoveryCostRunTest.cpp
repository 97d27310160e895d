#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "recorder/tests/ChildProcess.h"
#include "tools/score/Recording.h"
#include "tools/score/RunScorer.h"
#include <zel/RecoveryData.h>

using namespace std::chrono_literals;

namespace {

// An algorithm that answers each reading in lock step and aborts the mission
// at the seventh, the first after the scenario's faults. The run ends when it
// terminates, so it waits first: the oracle prices what it is sent at its own
// pace, which a sanitizer build or a loaded machine makes slower than fast play.
std::string abortingAlgorithm() {
    return std::string("#!/usr/bin/env bash\n") + "coproc PEER { exec '" + ZEL_TEST_PEER_PATH +
           "' DA; }\n"
           "readings=0\n"
           "while read -r line <&\"${PEER[0]}\"; do\n"
           "  case \"$line\" in\n"
           "    READY) echo 'send scenarioStatus @0 DA_READY;' >&\"${PEER[1]}\" ;;\n"
           "    'RECV sensors'*)\n"
           "      readings=$((readings + 1))\n"
           "      [ \"$readings\" != 7 ] || echo \"send command @0 { systemAction = 'ABORT' };\" >&\"${PEER[1]}\"\n"
           "      echo 'send command @0 {  };' >&\"${PEER[1]}\" ;;\n"
           "    *SCENARIO_ENDED*)\n"
           "      sleep 15\n"
           "      echo 'send scenarioStatus @0 DA_TERMINATED;' >&\"${PEER[1]}\"\n"
           "      sleep 0.5; fd=\"${PEER[1]}\"; eval \"exec $fd>&-\"; wait; exit 0 ;;\n"
           "  esac\n"
           "done\n";
}

struct RunCostCase {
    const char* name;
    const char* oracle;
    // Fault injections added to the shipped relay scenario before its own.
    const char* extraFaults;
};

// Named in test output by its name, not its bytes.
void PrintTo(const RunCostCase& c, std::ostream* out) { *out << c.name; }

const RunCostCase COST_CASES[] = {
    {"LiteOracleRightAbort", "lite", ""},
    {"EngineOracleTwoFaults", "engine", "faultInjection @1100 isInjection = true, fault = { EY160 = StuckOpen }; \n"},
};

class RecoveryCostRunTest : public ::testing::TestWithParam<RunCostCase> {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zel-cost-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // The shipped relay scenario with the case's faults added.
    std::string scenario() const {
        std::ifstream shipped(std::string(std::getenv("ZEL_TEST_DATA")) + "/scenarios/relay-stuck.scn");
        std::ostringstream text;
        for (std::string line; std::getline(shipped, line);) {
            if (line.rfind("faultInjection", 0) == 0) {
                text << GetParam().extraFaults;
            }
            text << line << "\n";
        }
        const std::string file = m_dir + "/scenario.scn";
        std::ofstream(file) << text.str();
        return file;
    }

    std::string m_dir;
};

TEST_P(RecoveryCostRunTest, TheAlgorithmsAbortIsPricedPerFault) {
    const std::string algorithm = m_dir + "/aborting-da";
    std::ofstream(algorithm) << abortingAlgorithm();
    std::filesystem::permissions(algorithm, std::filesystem::perms::owner_all);
    const std::string recording = m_dir + "/run.rec";
    ZelTest::ChildProcess run(
        {ZEL_RUN_PATH, scenario(), "--fast", "--out", recording, "--da", algorithm, "--oracle", GetParam().oracle});
    ASSERT_EQ(run.waitExit(120s), 0) << run.errorText();

    const Recording recorded = Recording::load(recording);
    std::vector<const Zel::RecoveryData*> prices;
    for (const auto& record : recorded.records()) {
        auto recovery = dynamic_cast<const Zel::RecoveryData*>(record.get());
        if (recovery && record->source == "OR") {
            prices.push_back(recovery);
            EXPECT_EQ(recovery->getNotes().find("Only one fault"), std::string::npos) << recovery->getNotes();
        }
    }
    ASSERT_FALSE(prices.empty());
    const Zel::RecoveryData& last = *prices.back();
    EXPECT_EQ(last.getNotes(), "cost of the commands issued");
    ASSERT_EQ(last.getCommands().size(), 1u);
    EXPECT_EQ(last.getCommands().begin()->getValue()->text(), "'ABORT'");
    const RunScore score = RunScorer::score(recorded);
    ASSERT_TRUE(score.recoveryCost);
    if (std::string(GetParam().oracle) == "lite") {
        // The abort the stuck relay calls for costs nothing; doing nothing would cost 125.
        EXPECT_EQ(last.getCost(), 0.0);
        EXPECT_EQ(*score.recoveryCost, 0.0);
    } else {
        // The first fault alone, left to itself, then both with the abort.
        ASSERT_EQ(prices.size(), 3u);
        EXPECT_EQ(last.getCost(), 25.0);
        EXPECT_EQ(*score.recoveryCost, prices[0]->getCost() + 25.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Oracles, RecoveryCostRunTest, ::testing::ValuesIn(COST_CASES),
                         [](const ::testing::TestParamInfo<RunCostCase>& info) { return info.param.name; });

} // namespace
