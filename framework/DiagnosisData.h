/*
 * A diagnosis record: whether a fault was detected, whether it was isolated, the weighted
 * candidate fault sets and free-text notes.
 */
#ifndef ZEL_DIAGNOSISDATA_H
#define ZEL_DIAGNOSISDATA_H

#include "CandidateSet.h"
#include "ZelData.h"

#include <vector>

namespace Zel {

class DiagnosisData : public ZelData {
public:
    DiagnosisData(bool detection, bool isolation, const CandidateSet& candidates, const std::string& notes);
    DiagnosisData(std::int64_t ts, bool detection, bool isolation, const CandidateSet& candidates,
                  const std::string& notes);
    // Moves the candidate set and the notes in instead of copying them; the caller's objects are
    // left moved-from.
    DiagnosisData(std::int64_t ts, bool detection, bool isolation, CandidateSet&& candidates, std::string&& notes);
    // The k-th fault set gets the k-th weight while weights last, -1.0 after;
    // the fault sets stay with the caller.
    DiagnosisData(std::int64_t ts, bool detection, bool isolation, const std::vector<const FaultSet*>& faultSets,
                  const std::vector<double>& weights, const std::string& notes);

    // Returns a new heap copy owned by the caller, candidates included.
    DiagnosisData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    bool getDetectionSignal() const { return m_detection; }
    bool getIsolationSignal() const { return m_isolation; }
    const CandidateSet& getCandidates() const { return m_candidates; }
    // Returns a copy of the notes, not a reference to them.
    std::string getNotes() const { return m_notes; }

private:
    bool m_detection;
    bool m_isolation;
    CandidateSet m_candidates;
    std::string m_notes;
};

} // namespace Zel

#endif
