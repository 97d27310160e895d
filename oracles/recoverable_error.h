#ifndef ORACLES_RECOVERABLE_ERROR_H
#define ORACLES_RECOVERABLE_ERROR_H

#include <stdexcept>

// A question the oracle cannot answer (bad or unknown input); the oracle stays usable.
class recoverable_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#endif
