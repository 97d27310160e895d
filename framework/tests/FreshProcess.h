#ifndef ZEL_TESTS_FRESHPROCESS_H
#define ZEL_TESTS_FRESHPROCESS_H

#include <zel/ZelException.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

namespace ZelTest {

// The message of the ZelException that action throws, or "" when it throws none.
inline std::string thrownMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const Zel::ZelException& e) {
        return e.what();
    }
    return "";
}

[[noreturn]] inline void exitWithChecks() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result->total_part_count(); ++i) {
        const testing::TestPartResult& part = result->GetTestPartResult(i);
        std::cerr << part.file_name() << ':' << part.line_number() << ": " << part.message() << '\n';
    }
    std::exit(result->Failed() ? 1 : 0);
}

// Runs check in a new copy of this test program (re-executed, not forked) and
// expects its checks to pass. The configuration and the catalog cache live as
// long as their process, so each case that builds them needs a process of its
// own, whatever other tests ran before in this one.
inline void expectInFreshProcess(const std::function<void()>& check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                check();
            } catch (const Zel::ZelException& e) {
                ADD_FAILURE() << "unexpected ZelException: " << e.what();
            }
            exitWithChecks();
        },
        testing::ExitedWithCode(0), "");
}

} // namespace ZelTest

#endif
