/*
 * Turns a fatal parser error into a std::runtime_error with the same text.
 */
#include "loading/HandlerBase.h"

#include <stdexcept>

namespace VexoReaders_Impl {

void HandlerBase::fatalError(const std::exception& exception) { throw std::runtime_error(exception.what()); }

} // namespace VexoReaders_Impl
