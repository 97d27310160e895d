#ifndef ORACLES_UNRECOVERABLE_ERROR_H
#define ORACLES_UNRECOVERABLE_ERROR_H

#include <stdexcept>

// The oracle itself cannot work: its engine cannot be set up, reset or stepped.
class unrecoverable_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#endif
