#ifndef ORACLES_INTERNAL_ERROR_H
#define ORACLES_INTERNAL_ERROR_H

#include <stdexcept>

// A broken internal assumption: inconsistent tables or an unexpected engine answer.
class internal_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#endif
