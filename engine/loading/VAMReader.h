/*
 * Declares the reader that turns an ASCII model file into a SystemModel through parse(), the only
 * public entry after construction. Its private methods read words, tokens and reals from the input
 * stream and handle one kind of declaration each, and the model loader it owns lives as long as
 * the reader does.
 */
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>

#include "loading/ModelReader.h"
#include "loading/SourceText.h"
#include "loading/SystemModelLoader.h"

namespace VexoReaders_Impl {

// Reader of ASCII model files: white-space separated declarations, every name written in full.
class VAMReader : public VexoReaders::ModelReader {
public:
    VAMReader(const std::string& fileName, VexoSystemModel::SystemModel& model);

    void parse() override;

private:
    std::string readTypeWord();
    std::string readToken();
    double readReal();
    std::string restOfLine();
    void checkRead() const;
    void readDeclaration(const std::string& typeWord);
    void readCommand();
    void readComponent();
    void readConstant();
    void readConstraint();
    void readDomain();
    void readLocation();
    void readTransition();
    void readVariable();
    // Marked noreturn, so callers may treat a call as leaving the method.
    [[noreturn]] void unexpectedEnd() const;

    SourceText m_source;
    std::istream& m_input;
    std::unique_ptr<VexoLoaders::SystemModelLoader> m_loader;
    std::string m_pushedBack;
    std::size_t m_pushedBackAt = 0;
    // Where the declaration being read starts.
    std::size_t m_start = 0;
};

} // namespace VexoReaders_Impl
