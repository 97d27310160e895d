#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// The vexo program run through the shell, as a user runs it: its exit status and what it printed.
struct ProgramRun {
    int status;
    std::string output;

    // Standard error is folded into the output unless `errors` redirects it.
    static ProgramRun of(const std::string& arguments, const std::string& errors = "2>&1") {
        const std::string command = std::string(VEXO_PROGRAM) + " " + arguments + " " + errors;
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        std::array<char, 4096> buffer{};
        for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
            output.append(buffer.data(), n);
        }
        const int status = pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }
};
