/*
 * Keeps the process-wide trace and error streams as pointers that start at std::cout and
 * std::cerr. A setter either points one at a caller's stream or opens a named file into a static
 * file stream that the pointer then refers to. reset closes both files and restores the defaults,
 * including the all-predictions flag.
 */
#include "api/Tracing.h"

#include <iostream>
#include <stdexcept>

namespace VexoAPI {

std::ostream* Tracing::m_pTraceStream = &std::cout;
std::ostream* Tracing::m_pErrorStream = &std::cerr;
std::ofstream Tracing::m_traceFileStream;
std::ofstream Tracing::m_errorFileStream;
bool Tracing::m_traceAllPredictions = false;

void Tracing::setTraceOutputStream(std::ostream& stream) { m_pTraceStream = &stream; }

void Tracing::setErrorOutputStream(std::ostream& stream) { m_pErrorStream = &stream; }

void Tracing::setTraceOutputStream(const std::string& name) {
    m_pTraceStream = openByName(name, m_traceFileStream, "trace");
}

void Tracing::setErrorOutputStream(const std::string& name) {
    m_pErrorStream = openByName(name, m_errorFileStream, "error");
}

// Any file opened before is closed first, so a new name replaces it. The names cout and cerr leave
// the file closed, and an empty name opens /dev/null.
std::ostream* Tracing::openByName(const std::string& name, std::ofstream& file, const std::string& use) {
    if (file.is_open()) {
        file.close();
    }
    if (name == "cout") {
        return &std::cout;
    }
    if (name == "cerr") {
        return &std::cerr;
    }
    const std::string path = name.empty() ? "/dev/null" : name;
    file.clear();
    file.open(path, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        // The throw comes before the caller assigns the result, so the stream pointer is left
        // unchanged.
        throw std::runtime_error("Unable to open '" + path + "' for " + use + " output");
    }
    return &file;
}

void Tracing::reset() {
    // A stream still pointing at a file stream must not outlive its closing.
    if (m_traceFileStream.is_open()) {
        m_traceFileStream.close();
    }
    if (m_errorFileStream.is_open()) {
        m_errorFileStream.close();
    }
    m_pTraceStream = &std::cout;
    m_pErrorStream = &std::cerr;
    m_traceAllPredictions = false;
}

// True only when both pointers are the standard streams and all-predictions tracing is off.
// Setting a stream by the name cout still counts as default, because it maps to std::cout.
bool Tracing::areValuesDefault() {
    return m_pTraceStream == &std::cout && m_pErrorStream == &std::cerr && !m_traceAllPredictions;
}

} // namespace VexoAPI
