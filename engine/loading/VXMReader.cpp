/*
 * Parses the model file with a SAX parser, using one handler for both element and error callbacks,
 * then keeps the handler's warnings.
 */
#include "loading/VXMReader.h"

#include "loading/SAXParser.h"
#include "loading/VXMHandlerBase.h"

namespace VexoReaders_Impl {

void VXMReader::parse() {
    SAXParser parser(nullptr, nullptr, nullptr);
    VXMHandlerBase handler(m_model);
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    parser.parse(m_fileName);
    m_warnings = handler.getWarnings();
}

} // namespace VexoReaders_Impl
