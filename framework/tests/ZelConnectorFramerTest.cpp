/*
 * Checks ZelConnectorFramer, which takes a record stream in arbitrary pieces through append. It
 * returns the text up to the last ';' that ends a record and holds the rest as pending. A ';'
 * inside a quoted string ends nothing. A backslash before a quote leaves the string's end open
 * until a later quote decides or settle is called, and unsettled reports that state. The sample
 * stream is split at every point and in small piece sizes; every chunk must end on a record
 * boundary and parse into the same records as the whole stream.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <zel/MessageDriver.h>
#include <zel/ZelConnectorFramer.h>
#include <zel/ZelData.h>

using Zel::ZelConnectorFramer;

namespace {

// Lines as the library writes them; strings hold ';', escaped quotes, a
// backslash that is no escape, and strings that end in a backslash.
const std::vector<std::string> kRecords = {
    "command @1 { X = 'a;b' };\n",
    "error @2 'it\\'s; broken';\n",
    "sensors @3 { a = 1, s = ';;' };\n",
    "scenarioInfo @4 scenarioName = 's;1', system = 'x\\\\y', systemVersion = '', "
    "daName = 'd', daVersion = 'v', frameworkVersion = 'f', scenarioLength = 3, notes = ';';\n",
    "faultInjection @5 isInjection = true, fault = { A = M }; \n",
    "sensors @6 { p = 'C:\\', q = 'x;' };\n",
    "error @7 'C:\\';\n",
    "scenarioInfo @8 scenarioName = 'a\\', system = '\\'b\\'', systemVersion = 'c\\\\', "
    "daName = 'O\\'Brien', daVersion = 'v\\', frameworkVersion = 'f', scenarioLength = 1, notes = 'n\\';\n",
    "faultInjection @9 isInjection = false, fault = { A = M [ p = 'q\\' ] }; \n",
    "error @10 'Attempting to parse: p = \\'x\\' };\nq = \\'C:\\' };';\n",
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
        // find_last_of skips the trailing newline, and in the faultInjection lines a space as
        // well. For example, the first record is 26 bytes with its last ';' at index 24, so its
        // end is offset 25.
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
        // Once i passes the end of sizes the last size repeats, and the final piece is cut to what
        // remains of the stream.
        const std::size_t size = std::min(sizes[std::min(i, sizes.size() - 1)], stream.size() - at);
        delivered += framer.append(stream.data() + at, size);
        at += size;
        // Having nothing delivered yet is allowed; otherwise the total length delivered so far
        // must be one of the record ends.
        EXPECT_TRUE(delivered.empty() || ends.count(delivered.size()) == 1)
            << "chunk cut inside a record at " << delivered.size();
    }
    delivered += framer.settle();
    EXPECT_TRUE(ends.count(delivered.size()) == 1) << "settled inside a record";
    // Adding what is still pending must rebuild the stream exactly, so no byte is lost or
    // repeated.
    return delivered + framer.pending();
}

// The text form of every record the reader makes of the chunks, in order.
std::vector<std::string> readBack(const std::vector<std::string>& chunks) {
    std::vector<std::string> lines;
    Zel::MessageDriver reader;
    for (const std::string& chunk : chunks) {
        // An append or settle that releases nothing yields an empty chunk, and that chunk is
        // skipped.
        if (chunk.empty()) {
            continue;
        }
        reader.parseString(chunk, "chunk");
        // Every record parsed so far is drained after each chunk. put must reproduce each sample
        // line, including its trailing newline.
        while (std::unique_ptr<Zel::ZelData> record{reader.getNextMessage()}) {
            std::ostringstream text;
            record->put(text);
            lines.push_back(text.str());
        }
    }
    return lines;
}

} // namespace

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
    // These 18 bytes end on a ';' inside an open string, so nothing is released. The closing quote
    // in the next piece lets the cut fall after the final ';', and the newline stays pending.
    EXPECT_EQ(framer.append("command @1 X = 'a;", 18), "");
    EXPECT_EQ(framer.append("b';\n", 4), "command @1 X = 'a;b';");
    EXPECT_EQ(framer.pending(), "\n");
}

TEST(ZelConnectorFramer, CutsAtTheLastSemicolonAndKeepsTheRestPending) {
    const std::string text = "scenarioStatus @1 DA_READY;\nscenarioStatus @2 SR_READY;\nsens";
    ZelConnectorFramer framer;
    // The cut falls at the last ';'. The newline and the partial record stay pending and are
    // prefixed to the next chunk.
    EXPECT_EQ(framer.append(text.data(), text.size()), "scenarioStatus @1 DA_READY;\nscenarioStatus @2 SR_READY;");
    EXPECT_EQ(framer.pending(), "\nsens");
    EXPECT_EQ(framer.append("ors @3 {  };", 12), "\nsensors @3 {  };");
}

TEST(ZelConnectorFramer, TextWithoutSemicolonStaysPending) {
    ZelConnectorFramer framer;
    EXPECT_EQ(framer.append("scenarioStatus @1 DA_READY", 26), "");
    EXPECT_EQ(framer.pending(), "scenarioStatus @1 DA_READY");
}

TEST(ZelConnectorFramer, ChunksReadBackAsTheRecordsWrittenWhereverTheStreamSplits) {
    const std::string stream = joined();
    for (std::size_t split = 1; split < stream.size(); ++split) {
        ZelConnectorFramer framer;
        // The settle chunk releases anything still held back for a backslash-quote.
        const std::vector<std::string> chunks = {framer.append(stream.data(), split),
                                                 framer.append(stream.data() + split, stream.size() - split),
                                                 framer.settle()};
        EXPECT_EQ(readBack(chunks), kRecords) << "split at " << split;
    }
}

// The reader reads the whole stream as one text the same way.
TEST(ZelConnectorFramer, ReaderReadsTheWholeStreamAsWritten) { EXPECT_EQ(readBack({joined()}), kRecords); }

// Until a later quote tells, a backslash-quote may close its string or not;
// settling reads it as closing, as the reader does when no quote follows.
TEST(ZelConnectorFramer, BackslashQuoteWaitsForTheNextQuoteOrASettle) {
    const std::string first = "sensors @1 { p = 'C:\\' };\n";
    ZelConnectorFramer framer;
    // After C:\' the string may still be open, so its ';' may be quoted and the record is held
    // back.
    EXPECT_EQ(framer.append(first.data(), first.size()), "");
    EXPECT_TRUE(framer.unsettled());
    const std::string next = "error @2 'x';\n";
    // The quote that opens the next record's string settles the earlier string as closed, so both
    // records are released.
    EXPECT_EQ(framer.append(next.data(), next.size()), "sensors @1 { p = 'C:\\' };\nerror @2 'x';");
    EXPECT_FALSE(framer.unsettled());

    ZelConnectorFramer quiet;
    quiet.append(first.data(), first.size());
    // settle reads the backslash-quote as closing and releases the held record. The newline left
    // pending starts the next chunk.
    EXPECT_EQ(quiet.settle(), "sensors @1 { p = 'C:\\' };");
    const std::string status = "scenarioStatus @2 DA_TERMINATED;\n";
    EXPECT_EQ(quiet.append(status.data(), status.size()), "\nscenarioStatus @2 DA_TERMINATED;");
}

TEST(ZelConnectorFramer, PendingTextStaysBoundedPastAStrayQuote) {
    const std::size_t limit = 256;
    // The limit bounds the pending text when a stray quote would otherwise keep a string open for
    // good.
    ZelConnectorFramer framer(limit);
    const std::string stray = "command @1 X = 'abc;\n";
    const std::string status = "scenarioStatus @2 DA_READY;\n";
    std::string chunk = framer.append(stray.data(), stray.size());
    std::size_t sent = stray.size();
    while (chunk.empty() && sent < 4 * limit) {
        chunk = framer.append(status.data(), status.size());
        sent += status.size();
        EXPECT_LE(framer.pending().size(), limit + status.size());
    }
    // Past the limit the cut ignores the open string and falls at the last ';', leaving only the
    // final newline pending.
    EXPECT_EQ(chunk.size(), sent - 1) << "cut at the last ';'";
    EXPECT_EQ(chunk.rfind(stray, 0), 0u);
    EXPECT_EQ(framer.append(status.data(), status.size()), "\n" + status.substr(0, status.size() - 1));

    ZelConnectorFramer noSemicolon(limit);
    const std::string text(limit + 1, 'x');
    // Text longer than the limit that holds no ';' is released whole, and nothing stays pending.
    EXPECT_EQ(noSemicolon.append(text.data(), text.size()), text);
    EXPECT_EQ(noSemicolon.pending(), "");
}
