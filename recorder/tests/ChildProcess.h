/*
 * Starts a program by path with its standard input, output and error bound to pipes. A test can
 * then write lines to it, read its output line by line under a deadline, wait for its exit status
 * and collect its error text. Output read past a newline is kept in m_outText for the next
 * readLine. The exit status, once reaped, is cached in m_status, so the destructor neither kills
 * nor waits on a child already ended. Copying is deleted because each object owns its descriptors
 * and its child.
 */
#ifndef ZEL_TESTS_CHILDPROCESS_H
#define ZEL_TESTS_CHILDPROCESS_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ZelTest {

// A program run with pipes on its standard input, output and error. A child
// still running when the object goes is killed.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2], err[2];
        // Close-on-exec keeps these pipe ends out of the child; the copies dup2 places on 0, 1 and
        // 2 lose that flag, so only those three reach the spawned program.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        // posix_spawn does not search PATH, so argv[0] must be a path; it reports failure through
        // its return value rather than errno.
        const int failed = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        // The parent keeps only its own ends; because the child's ends are closed here, reads on
        // m_out and m_err see end of file once the child side closes them.
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
        if (failed != 0) {
            throw std::runtime_error("cannot start " + argv[0]);
        }
    }

    ~ChildProcess() {
        // Closing input first lets a child that reads to end of file finish on its own; a child
        // not yet reaped is then killed and waited for, so no zombie is left.
        closeInput();
        if (!m_status) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        ::close(m_out);
        ::close(m_err);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    void writeLine(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(m_in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            throw std::runtime_error("cannot write to child");
        }
    }

    void closeInput() {
        if (m_in >= 0) {
            ::close(m_in);
            m_in = -1;
        }
    }

    // The next line of standard output, or none when it has not come within
    // the time or the output has ended.
    std::optional<std::string> readLine(std::chrono::milliseconds within = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            const std::size_t end = m_outText.find('\n');
            if (end != std::string::npos) {
                std::string line = m_outText.substr(0, end);
                m_outText.erase(0, end + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The time left is recomputed on each pass, so several partial reads together never
            // exceed within; a last line without a newline stays buffered and is not returned.
            if (left.count() <= 0 || !readSome(m_out, m_outText, static_cast<int>(left.count()))) {
                return std::nullopt;
            }
        }
    }

    // The exit status, or none when the child is still running after the time.
    std::optional<int> waitExit(std::chrono::milliseconds within = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (!m_status) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // A child ended by a signal reports 128 plus the signal number, so SIGKILL gives
                // 137.
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return m_status;
    }

    // Everything written to standard error; call once the child has ended.
    std::string errorText() {
        std::string text;
        while (readSome(m_err, text, 0)) {
        }
        return text;
    }

private:
    static bool readSome(int fd, std::string& into, int millis) {
        pollfd entry{fd, POLLIN, 0};
        // poll returns 0 on timeout and -1 on error; a hung-up pipe makes it return 1, and the
        // zero-byte read that follows returns false, ending the caller's loop.
        if (::poll(&entry, 1, millis) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    std::string m_outText;
    std::optional<int> m_status;
};

} // namespace ZelTest

#endif
