/*
 * Starts a child with fork and execv in a process group of its own, with its standard output on a
 * nonblocking pipe; signals go to the whole group, and the destructor kills the group. The child
 * is reaped only in the destructor, while ended() observes the exit without reaping, so the pid
 * and group number stay taken as long as signals may still be sent to them. readLines() gathers
 * the output into complete lines, which printed() later searches for markers.
 */
#include "peers/run/PeerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {

// The status waitpid will give, read from what waitid reports without reaping.
int waitStatusOf(const siginfo_t& info) {
    // waitid puts either an exit code or a signal number in si_status; this rebuilds the packed
    // form that WIFSIGNALED and WEXITSTATUS read, so exit code 3 gives 3 << 8 = 768.
    if (info.si_code == CLD_EXITED) {
        return W_EXITCODE(info.si_status, 0);
    }
    return W_EXITCODE(0, info.si_status) | (info.si_code == CLD_DUMPED ? WCOREFLAG : 0);
}

} // namespace

PeerProcess::PeerProcess(std::string role, const std::vector<std::string>& argv, Ending ending)
    : m_role(std::move(role)), m_ending(ending) {
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of programs the child execs, while dup2 gives the child's
    // stdout a copy without that flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot create a pipe for the " + m_role);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        setpgid(0, 0);
        // The kernel kills the child when zel-run dies. The getppid check covers a parent that
        // died before the request took effect, in which case the child has already been
        // reparented.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) {
            _exit(127);
        }
        dup2(pipeFds[1], STDOUT_FILENO);
        execv(args[0], args.data());
        const std::string text = "zel-run: cannot start " + argv[0] + ": " + std::strerror(errno) + "\n";
        ::write(STDERR_FILENO, text.data(), text.size());
        _exit(127);
    }
    ::close(pipeFds[1]);
    m_output = pipeFds[0];
    if (m_pid < 0) {
        ::close(m_output);
        throw std::runtime_error("cannot start the " + m_role);
    }
    // Also here, so that the group exists before the first signal whichever
    // process runs first.
    setpgid(m_pid, m_pid);
    fcntl(m_output, F_SETFL, O_NONBLOCK);
}

PeerProcess::~PeerProcess() {
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    ::close(m_output);
}

std::vector<std::string> PeerProcess::readLines() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(m_output, buffer, sizeof buffer)) > 0) {
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
    std::vector<std::string> lines;
    // A trailing partial line stays in m_pending until a later read completes it.
    for (std::size_t end; (end = m_pending.find('\n')) != std::string::npos;) {
        lines.push_back(m_pending.substr(0, end));
        m_pending.erase(0, end + 1);
    }
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    return lines;
}

// The connectors write unterminated notes to the same output, so a marker
// may follow other text on its line.
bool PeerProcess::printed(const std::string& marker) const {
    for (const std::string& line : m_lines) {
        if (line.size() >= marker.size() && line.compare(line.size() - marker.size(), marker.size(), marker) == 0) {
            return true;
        }
    }
    return false;
}

std::optional<int> PeerProcess::ended() {
    siginfo_t info{};
    if (!m_status && ::waitid(P_PID, m_pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid) {
        m_status = waitStatusOf(info);
    }
    return m_status;
}

void PeerProcess::signal(int number) const { ::kill(-m_pid, number); }

std::string PeerProcess::endDescription() const {
    const std::string who = "the " + m_role + " (pid " + std::to_string(m_pid) + ")";
    if (!m_status) {
        return who + " is still running";
    }
    if (WIFSIGNALED(*m_status)) {
        return who + " was killed by signal " + std::to_string(WTERMSIG(*m_status)) + " (" +
               strsignal(WTERMSIG(*m_status)) + ")";
    }
    return who + " exited with status " + std::to_string(WEXITSTATUS(*m_status));
}
