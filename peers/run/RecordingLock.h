#ifndef ZEL_PEERS_RECORDINGLOCK_H
#define ZEL_PEERS_RECORDINGLOCK_H

#include <string>

// The claim of one zel-run on its recording, taken before anything starts:
// the file is opened for writing (created when missing, its content left to
// the recorder) and locked, so that a recording that cannot be written, or
// that another run is writing, refuses the run instead of failing it late or
// interleaving two runs in one file. Held until the object goes; the kernel
// lets go should zel-run die.
class RecordingLock {
public:
    // Throws std::runtime_error with the reason when the claim fails.
    explicit RecordingLock(const std::string& recording);
    ~RecordingLock();
    RecordingLock(const RecordingLock&) = delete;
    RecordingLock& operator=(const RecordingLock&) = delete;

private:
    int m_fd = -1;
};

#endif
