#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"

// A fresh model, name service and run parameters per test, with helpers that
// write model texts to temporary files and load them through the reader.
class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Drops the loaded model and state for an empty model under default
    // parameters: for a test that compares two loads of its own.
    void startOver();

    // A new temporary file holding the text, removed when the test ends.
    std::string writeFile(const std::string& text, const std::string& extension);

    // "" when the model loads, else the reader's message.
    std::string loadModel(const std::string& text);
    std::string loadHarness(const std::string& text);

    // How the ASCII readers place a message: the file written last, the declaration's line and first word.
    std::string placed(int line, const std::string& kind, const std::string& message) const {
        return m_files.back() + ":" + std::to_string(line) + ": " + kind + ": " + message;
    }

    // A shipped example model file.
    static std::string dataFile(const std::string& name);

    std::unique_ptr<VexoSystemModel::SystemModel> m_model;
    std::unique_ptr<VexoSystemModel::HybridState> m_state;
    VexoReaders::Reader m_reader;
    std::vector<std::string> m_files;
};
