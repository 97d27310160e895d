#ifndef ZEL_RECORDCALLBACK_H
#define ZEL_RECORDCALLBACK_H

#include "recorder/RecordingState.h"
#include <zel/ZelCallback.h>

// Records every received record with the recorder's receive time and passes
// it on along the recorder's routes.
class RecordCallback : public Zel::ZelCallback {
public:
    explicit RecordCallback(RecordingState& state) : m_state(state) {}

    void processData(const Zel::ZelData* record) override;

private:
    void forward(const Zel::ZelData* record);

    RecordingState& m_state;
};

#endif
