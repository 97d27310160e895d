#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ZelConnectorFramer.h"

using Zel::ZelConnectorFramer;

namespace {

// Lines as peers write them; strings hold ';', escaped quotes and a
// backslash that is no escape.
const std::vector<std::string> kRecords = {
    "command @1 X = 'a;b';\n",
    "error @2 'it\\'s; broken';\n",
    "sensors @3 { a = 1, s = ';;' };\n",
    "scenarioInfo @4 scenarioName = 's;1', system = 'x\\\\y', systemVersion = '', "
    "daName = 'd', daVersion = 'v', frameworkVersion = 'f', scenarioLength = 3, notes = ';';\n",
    "faultInjection @5 isInjection = true, fault = { A = M }; \n",
};

std::string joined() {
    std::string all;
    for (const std::string& record : kRecords) {
        all += record;
    }
    return all;
}

// Offsets just after each record's final ';'.
std::set<std::size_t> recordEnds() {
    std::set<std::size_t> ends;
    std::size_t offset = 0;
    for (const std::string& record : kRecords) {
        ends.insert(offset + record.find_last_of(';') + 1);
        offset += record.size();
    }
    return ends;
}

// Feeds the stream in pieces of the given sizes (the last size repeats) and
// checks that every chunk ends exactly where a record ends.
std::string feed(const std::string& stream, const std::vector<std::size_t>& sizes) {
    const std::set<std::size_t> ends = recordEnds();
    ZelConnectorFramer framer;
    std::string delivered;
    std::size_t at = 0;
    for (std::size_t i = 0; at < stream.size(); ++i) {
        const std::size_t size = std::min(sizes[std::min(i, sizes.size() - 1)], stream.size() - at);
        delivered += framer.append(stream.data() + at, size);
        at += size;
        EXPECT_TRUE(delivered.empty() || ends.count(delivered.size()) == 1)
            << "chunk cut inside a record at " << delivered.size();
    }
    return delivered + framer.pending();
}

}  // namespace

TEST(ZelConnectorFramer, RecordsSurviveEveryTwoWaySplit) {
    const std::string stream = joined();
    for (std::size_t split = 1; split < stream.size(); ++split) {
        EXPECT_EQ(feed(stream, {split, stream.size()}), stream) << "split at " << split;
    }
}

TEST(ZelConnectorFramer, RecordsSurviveEveryPieceSize) {
    const std::string stream = joined();
    for (std::size_t size = 1; size <= 16; ++size) {
        EXPECT_EQ(feed(stream, {size}), stream) << "pieces of " << size;
    }
}

TEST(ZelConnectorFramer, SplitRightAfterSemicolonInStringWaitsForTheRest) {
    ZelConnectorFramer framer;
    EXPECT_EQ(framer.append("command @1 X = 'a;", 18), "");
    EXPECT_EQ(framer.append("b';\n", 4), "command @1 X = 'a;b';");
    EXPECT_EQ(framer.pending(), "\n");
}

TEST(ZelConnectorFramer, CutsAtTheLastSemicolonAndKeepsTheRestPending) {
    const std::string text = "scenarioStatus @1 DA_READY;\nscenarioStatus @2 SR_READY;\nsens";
    ZelConnectorFramer framer;
    EXPECT_EQ(framer.append(text.data(), text.size()),
              "scenarioStatus @1 DA_READY;\nscenarioStatus @2 SR_READY;");
    EXPECT_EQ(framer.pending(), "\nsens");
    EXPECT_EQ(framer.append("ors @3 {  };", 12), "\nsensors @3 {  };");
}

TEST(ZelConnectorFramer, TextWithoutSemicolonStaysPending) {
    ZelConnectorFramer framer;
    EXPECT_EQ(framer.append("scenarioStatus @1 DA_READY", 26), "");
    EXPECT_EQ(framer.pending(), "scenarioStatus @1 DA_READY");
}
