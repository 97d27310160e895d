/*
 * Opens the recording for writing without truncating it and takes a nonblocking exclusive flock,
 * so a second run on the same file fails at once; closing the descriptor releases the lock.
 */
#include "peers/run/RecordingLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

RecordingLock::RecordingLock(const std::string& recording) {
    m_fd = ::open(recording.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        throw std::runtime_error("cannot write the recording " + recording + ": " + std::strerror(errno));
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        throw std::runtime_error("the recording " + recording + " is in use by another run");
    }
}

RecordingLock::~RecordingLock() { ::close(m_fd); }
