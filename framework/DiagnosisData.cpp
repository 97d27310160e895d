/*
 * Builds, copies and writes diagnosis records, each holding detection and isolation flags, a
 * candidate set and free notes. The fault-set constructor pairs each fault set with a weight by
 * index and inserts a Candidate built from it. put writes the flags as true or false, then the
 * candidates in set order, then the notes between single quotes.
 */
#include "DiagnosisData.h"

namespace Zel {

namespace {

const char* boolText(bool b) { return b ? "true" : "false"; }

} // namespace

DiagnosisData::DiagnosisData(bool detection, bool isolation, const CandidateSet& candidates, const std::string& notes)
    : m_detection(detection), m_isolation(isolation), m_candidates(candidates), m_notes(notes) {}

DiagnosisData::DiagnosisData(std::int64_t ts, bool detection, bool isolation, const CandidateSet& candidates,
                             const std::string& notes)
    : ZelData(ts), m_detection(detection), m_isolation(isolation), m_candidates(candidates), m_notes(notes) {}

DiagnosisData::DiagnosisData(std::int64_t ts, bool detection, bool isolation, CandidateSet&& candidates,
                             std::string&& notes)
    : ZelData(ts), m_detection(detection), m_isolation(isolation), m_candidates(std::move(candidates)),
      m_notes(std::move(notes)) {}

DiagnosisData::DiagnosisData(std::int64_t ts, bool detection, bool isolation,
                             const std::vector<const FaultSet*>& faultSets, const std::vector<double>& weights,
                             const std::string& notes)
    : ZelData(ts), m_detection(detection), m_isolation(isolation), m_notes(notes) {
    for (std::size_t k = 0; k < faultSets.size(); ++k) {
        // The loop runs over the fault sets only, so weights beyond the last fault set are
        // ignored.
        double weight = k < weights.size() ? weights[k] : -1.0;
        m_candidates.insert(Candidate(*faultSets[k], weight));
    }
}

// The copy constructor copies the candidate set and the notes, so the clone shares nothing with
// this record.
DiagnosisData* DiagnosisData::clone() const { return new DiagnosisData(*this); }

std::ostream& DiagnosisData::put(std::ostream& out) const {
    putHead(out, "diagnosis") << " detection = " << boolText(m_detection) << ", isolation = " << boolText(m_isolation)
                              << ", candidates = ";
    // The notes are written as stored, and the line ends with ';' and a newline.
    return m_candidates.put(out) << ", notes = '" << m_notes << "';" << std::endl;
}

} // namespace Zel
