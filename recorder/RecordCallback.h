#ifndef ZEL_RECORDCALLBACK_H
#define ZEL_RECORDCALLBACK_H

#include "recorder/RecordingState.h"
#include "recorder/ScenarioClock.h"
#include <zel/ZelCallback.h>

// Records every received record, stamped as the scenario clock decides (its
// receive time unless the run plays in lock step), and passes it on along the
// recorder's routes.
class RecordCallback : public Zel::ZelCallback {
public:
    RecordCallback(RecordingState& state, bool lockStep) : m_state(state), m_clock(lockStep) {}

    void processData(const Zel::ZelData* record) override;

private:
    void forward(const Zel::ZelData* record);

    RecordingState& m_state;
    ScenarioClock m_clock;
};

#endif
