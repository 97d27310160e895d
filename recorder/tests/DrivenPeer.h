#ifndef ZEL_TESTS_DRIVENPEER_H
#define ZEL_TESTS_DRIVENPEER_H

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "recorder/tests/ChildProcess.h"

namespace ZelTest {

// A loader, data source, algorithm or oracle process (zel-test-peer) driven
// line by line.
class DrivenPeer : public ChildProcess {
public:
    explicit DrivenPeer(const std::string& role) : ChildProcess({ZEL_PEER_PATH, role}) { expect("READY"); }

    void send(const std::string& record) { writeLine("send " + record); }

    // The next line other than a send result must match the pattern.
    void expect(const std::string& pattern) {
        std::optional<std::string> line;
        do {
            line = readLine();
        } while (line && line->rfind("SENT ", 0) == 0 && pattern.rfind("SENT ", 0) != 0);
        ASSERT_TRUE(line) << "no line matching " << pattern;
        EXPECT_TRUE(std::regex_match(*line, std::regex(pattern))) << "line: " << *line << "\npattern: " << pattern;
    }

    // After its input closes the peer ends; it must have received nothing more.
    void expectNothingMore() {
        closeInput();
        while (std::optional<std::string> line = readLine(std::chrono::seconds(5))) {
            EXPECT_EQ(line->rfind("RECV ", 0), std::string::npos) << "unexpected " << *line;
        }
        EXPECT_EQ(waitExit(), 0);
    }
};

} // namespace ZelTest

#endif
