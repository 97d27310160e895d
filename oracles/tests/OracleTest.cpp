/*
 * Tests the error types and the per-object guard of the Oracle base. HookedOracle routes all three
 * questions into a hook set by each test. The concurrency tests make that hook block on a promise,
 * which holds one question inside the guard while other threads try their own.
 * returnsOnAnotherThread turns a guard left locked into a timeout instead of a hung test run.
 */
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "oracles/BrisaLiteOracle.h"
#include "oracles/Oracle.h"
#include "oracles/internal_error.h"
#include "oracles/recoverable_error.h"
#include "oracles/tests/OracleQuestions.h"
#include "oracles/unrecoverable_error.h"

namespace {

// Every question runs the hook the test installs, inside the oracle's guard.
class HookedOracle : public Oracle {
public:
    // The default does nothing, so a question returns at once with the fixed answers below.
    std::function<void()> hook = [] {};

protected:
    void handleCommandsImpl(const Zel::CommandSet&) override { hook(); }

    Zel::CommandSet calculateRecoveryActionsImpl(const Zel::FaultSet&) override {
        hook();
        return commandSet({stringCommand("systemAction", "NOP")});
    }

    double calculateCostImpl(const Zel::FaultSet&, const Zel::CommandSet&) override {
        hook();
        // This value differs from the 1, 25 and 100 cost constants, so a 7.0 result shows that
        // this override ran.
        return 7.0;
    }
};

// Runs `call` on a thread of its own. False when it has not returned within
// a generous time: it is then taken to be stuck on a lock and left behind.
bool returnsOnAnotherThread(std::function<void()> call) {
    std::packaged_task<void()> task(std::move(call));
    std::future<void> done = task.get_future();
    // The thread is detached, so a call stuck on a lock cannot block the test from finishing. The
    // future reports whether the call returned and any exception it threw.
    std::thread(std::move(task)).detach();
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        return false;
    }
    // get() rethrows in this thread any exception the call raised, so an error fails the test
    // instead of being lost.
    done.get();
    return true;
}

} // namespace

TEST(OracleErrors, AreDistinctRuntimeErrorsKeepingTheirText) {
    static_assert(std::is_base_of_v<std::runtime_error, recoverable_error>);
    static_assert(std::is_base_of_v<std::runtime_error, unrecoverable_error>);
    static_assert(std::is_base_of_v<std::runtime_error, internal_error>);

    // Returns "none" only when raise returns normally. Any exception outside these three types
    // propagates to the test.
    auto kindOf = [](const std::function<void()>& raise) -> std::string {
        try {
            raise();
        } catch (const recoverable_error& e) {
            return std::string("recoverable: ") + e.what();
        } catch (const unrecoverable_error& e) {
            return std::string("unrecoverable: ") + e.what();
        } catch (const internal_error& e) {
            return std::string("internal: ") + e.what();
        }
        return "none";
    };
    EXPECT_EQ(kindOf([] { throw recoverable_error("A::b(): bad"); }), "recoverable: A::b(): bad");
    EXPECT_EQ(kindOf([] { throw unrecoverable_error("A::b(): dead"); }), "unrecoverable: A::b(): dead");
    EXPECT_EQ(kindOf([] { throw internal_error("A::b(): odd"); }), "internal: A::b(): odd");

    // An internal_error caught through its std::runtime_error base still carries its own message.
    try {
        throw internal_error("X::y(): as runtime error");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "X::y(): as runtime error");
    }
}

TEST(Oracle, HoldsTheCostConstants) {
    HookedOracle oracle;
    EXPECT_EQ(oracle.commandCost, 1.0);
    EXPECT_EQ(oracle.abortCost, 25.0);
    EXPECT_EQ(oracle.lossCost, 100.0);
}

TEST(Oracle, ThrowingQuestionPassesItsErrorOnAndReleasesTheGuard) {
    HookedOracle oracle;
    oracle.hook = [] { throw unrecoverable_error("HookedOracle::calculateCostImpl(): stuck"); };
    try {
        oracle.calculateCost({}, {});
        ADD_FAILURE() << "no error raised";
    } catch (const unrecoverable_error& e) {
        EXPECT_STREQ(e.what(), "HookedOracle::calculateCostImpl(): stuck");
    }

    // With the hook harmless again, each of the three questions must return from another thread.
    // This holds only if the exception above released the guard during unwinding. Otherwise the
    // calls would wait and time out after 10 s.
    oracle.hook = [] {};
    double cost = 0.0;
    ASSERT_TRUE(returnsOnAnotherThread([&] { cost = oracle.calculateCost({}, {}); }));
    EXPECT_EQ(cost, 7.0);
    ASSERT_TRUE(returnsOnAnotherThread([&] { oracle.handleCommands({}); }));
    ASSERT_TRUE(returnsOnAnotherThread([&] { oracle.calculateRecoveryActions({}); }));
}

TEST(Oracle, LiteOracleStaysUsableFromAnotherThreadAfterABadQuestion) {
    BrisaLiteOracle oracle(240000);
    const Zel::FaultSet twoFaults = faultSet({makeFault("EY244", "StuckOpen"), makeFault("CB262", "FailedOpen")});
    // Asking about these two faults at once is rejected with a recoverable error. The single-fault
    // question that follows must still get through and answer with an abort.
    EXPECT_THROW(oracle.calculateCost(twoFaults, {}), recoverable_error);

    Zel::CommandSet answer;
    ASSERT_TRUE(returnsOnAnotherThread(
        [&] { answer = oracle.calculateRecoveryActions(faultSet({makeFault("EY244", "StuckOpen")})); }));
    EXPECT_TRUE(isAbortSet(answer));
}

TEST(Oracle, AnswersOneQuestionAtATime) {
    const std::vector<std::function<void(Oracle&)>> questions = {
        [](Oracle& oracle) { oracle.calculateRecoveryActions({}); },
        [](Oracle& oracle) { oracle.calculateCost({}, {}); }, [](Oracle& oracle) { oracle.handleCommands({}); }};

    // Each question takes a turn as the holder, parked inside the hook while the other two are
    // started.
    for (std::size_t holder = 0; holder < questions.size(); ++holder) {
        SCOPED_TRACE("holding question " + std::to_string(holder));
        HookedOracle oracle;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::promise<void> firstInside;
        std::atomic<int> inside{0};
        std::atomic<int> calls{0};
        std::atomic<bool> overlapped{false};
        // inside counts threads currently in the hook, so a non-zero count before the increment
        // means two questions overlapped. Only the first call signals firstInside. Every call
        // waits on the shared future until release.
        oracle.hook = [&] {
            if (inside.fetch_add(1) > 0) {
                overlapped = true;
            }
            if (calls.fetch_add(1) == 0) {
                firstInside.set_value();
            }
            released.wait();
            inside.fetch_sub(1);
        };

        std::vector<std::thread> askers;
        askers.emplace_back([&] { questions[holder](oracle); });
        // Waiting here ensures the holder has entered the hook before the others start, so they
        // meet a held guard.
        firstInside.get_future().wait();
        for (std::size_t other = 0; other < questions.size(); ++other) {
            if (other != holder) {
                askers.emplace_back([&, other] { questions[other](oracle); });
            }
        }
        // Give an unguarded question time to walk in.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // After 100 ms only the holder has reached the hook, so the other two are still waiting at
        // the guard.
        EXPECT_EQ(calls.load(), 1);
        release.set_value();
        for (std::thread& asker : askers) {
            asker.join();
        }
        EXPECT_FALSE(overlapped);
        // Once released, the two waiters run one after another: 1 holder plus 2 others makes 3
        // calls.
        EXPECT_EQ(calls.load(), 3);
    }
}

TEST(Oracle, DifferentOraclesDoNotWaitForEachOther) {
    HookedOracle busy;
    HookedOracle idle;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> busyInside;
    // Setting busyInside a second time would throw std::future_error, so this hook serves only the
    // single call below.
    busy.hook = [&] {
        busyInside.set_value();
        released.wait();
    };

    std::thread holder([&] { busy.calculateRecoveryActions({}); });
    busyInside.get_future().wait();
    double cost = 0.0;
    // The idle oracle answers while busy is held inside its hook, which shows the guard belongs to
    // each object and is not shared.
    EXPECT_TRUE(returnsOnAnotherThread([&] { cost = idle.calculateCost({}, {}); }));
    EXPECT_EQ(cost, 7.0);
    release.set_value();
    holder.join();
}
