#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "loading/ModelReader.h"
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
    [[noreturn]] void unexpectedEnd() const;

    std::ifstream m_input;
    std::unique_ptr<VexoLoaders::SystemModelLoader> m_loader;
    std::string m_pushedBack;
};

} // namespace VexoReaders_Impl
