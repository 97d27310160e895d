#ifndef ZEL_TESTS_RECORDERPROCESS_H
#define ZEL_TESTS_RECORDERPROCESS_H

#include <string>
#include <vector>

#include "recorder/tests/ChildProcess.h"

namespace ZelTest {

// A scenario-recorder run by a test: scenario-recorder DAName version outputFile.
// Its standard output can be discarded, for runs that make it print more
// than a pipe holds.
class RecorderProcess : public ChildProcess {
public:
    RecorderProcess(const std::string& daName, const std::string& version, const std::string& file,
                    bool discardOutput = false)
        : ChildProcess(discardOutput ? std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" \"$@\" > /dev/null",
                                                                ZEL_RECORDER_PATH, daName, version, file}
                                     : std::vector<std::string>{ZEL_RECORDER_PATH, daName, version, file}) {}
};

} // namespace ZelTest

#endif
