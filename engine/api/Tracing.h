#pragma once

#include <fstream>
#include <ostream>
#include <string>

namespace VexoAPI {

// The engine's two process-wide output streams: the trace (loading, stepping, candidate reports)
// and the error stream (warnings).
class Tracing {
public:
    static std::ostream& getTraceOutputStream() { return *m_pTraceStream; }
    static std::ostream& getErrorOutputStream() { return *m_pErrorStream; }
    // The stream stays the caller's.
    static void setTraceOutputStream(std::ostream& stream);
    static void setErrorOutputStream(std::ostream& stream);
    // "cout", "cerr", a file name to truncate, or "" for /dev/null; throws std::runtime_error when
    // the file does not open.
    static void setTraceOutputStream(const std::string& name);
    static void setErrorOutputStream(const std::string& name);

    static bool isTraceAllPredictions() { return m_traceAllPredictions; }
    static void setTraceAllPredictions(bool all) { m_traceAllPredictions = all; }

    static void reset();
    static bool areValuesDefault();
    static bool invariant() { return m_pTraceStream != nullptr && m_pErrorStream != nullptr; }

private:
    static std::ostream* openByName(const std::string& name, std::ofstream& file, const std::string& use);

    static std::ostream* m_pTraceStream;
    static std::ostream* m_pErrorStream;
    static std::ofstream m_traceFileStream;
    static std::ofstream m_errorFileStream;
    static bool m_traceAllPredictions;
};

} // namespace VexoAPI
