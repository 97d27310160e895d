#ifndef ZEL_ERRORDATA_H
#define ZEL_ERRORDATA_H

#include "ZelData.h"

namespace Zel {

class ErrorData : public ZelData {
public:
    // Stores the text with every single quote escaped once.
    ErrorData(std::int64_t ts, const std::string& error);

    ErrorData* clone() const override;
    std::ostream& put(std::ostream& out) const override;

    std::string getError() const { return m_error; }

private:
    std::string m_error;
};

} // namespace Zel

#endif
