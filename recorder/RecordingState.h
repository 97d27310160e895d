#ifndef ZEL_RECORDINGSTATE_H
#define ZEL_RECORDINGSTATE_H

#include <atomic>
#include <fstream>
#include <string>

namespace Zel {
class ZelConnector;
}

// What the recorder's main thread and its record handler share.
struct RecordingState {
    // Cleared by the handler to end the program.
    std::atomic<bool> run{true};
    std::string daName;
    std::string daVersion;
    std::ofstream outFile;
    // Null until the connector exists.
    std::atomic<Zel::ZelConnector*> connector{nullptr};
};

#endif
