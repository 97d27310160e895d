/*
 * Parses the harness file with one handler serving as both document and error handler, keeps its
 * warnings and returns the initial state built.
 */
#include "loading/VXHReader.h"

#include "loading/SAXParser.h"
#include "loading/VXHHandlerBase.h"

namespace VexoReaders_Impl {

VexoSystemModel::HybridState* VXHReader::parse() {
    SAXParser parser(nullptr, nullptr, nullptr);
    VXHHandlerBase handler(m_model);
    parser.setDocumentHandler(&handler);
    parser.setErrorHandler(&handler);
    parser.parse(m_fileName);
    m_warnings = handler.getWarnings();
    return handler.getInitialState();
}

} // namespace VexoReaders_Impl
