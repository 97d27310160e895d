/*
 * Declares the harness reader for ASCII files, whose parse reads every declaration and returns the
 * initial hybrid state.
 */
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "loading/HarnessReader.h"
#include "loading/RunInitializer.h"
#include "loading/SourceText.h"

namespace VexoReaders_Impl {

// Reader of ASCII harness files: inputs, outputs, initial locations and values,
// noise and run parameters.
class VAHReader : public VexoReaders::HarnessReader {
public:
    VAHReader(const std::string& fileName, VexoSystemModel::SystemModel& model);

    VexoSystemModel::HybridState* parse() override;

private:
    void parseInput();
    std::string readTypeWord();
    std::string readToken();
    void readDeclaration(const std::string& typeWord);
    void readComponent();
    void readInputVariable();
    void readOutputVariable();
    void readStateVariable();
    void readParameter();
    const VexoSystemModel::Variable& findVariable(const std::string& name) const;

    SourceText m_source;
    // Refers to the stream inside m_source, so it must stay declared after m_source.
    std::istream& m_input;
    // Collects inputs, outputs, initial locations and values, and noise until parse builds the
    // results.
    std::unique_ptr<VexoLoaders::RunInitializer> m_initializer;
};

} // namespace VexoReaders_Impl
