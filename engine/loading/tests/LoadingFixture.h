#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "loading/ConstraintParserState.h"
#include "loading/Parameters.h"
#include "loading/Reader.h"
#include "model/HybridState.h"
#include "model/SystemModel.h"

// A fresh model, name service and run parameters per test, with helpers that
// write model texts to temporary files and load them through the reader.
class LoadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VexoParameters::Parameters::getInstance().reset();
        VexoLoaders_Impl::initializeParsing();
        // The old model goes first: its destructor clears the name service the new one registers with.
        m_state.reset();
        m_model.reset();
        m_model = std::make_unique<VexoSystemModel::SystemModel>();
    }

    void TearDown() override {
        m_state.reset();
        m_model.reset();
        VexoParameters::Parameters::destroy();
        for (const auto& file : m_files) {
            std::remove(file.c_str());
        }
    }

    std::string writeFile(const std::string& text, const std::string& extension) {
        char pattern[] = "/tmp/loadingXXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        std::remove(pattern);
        const std::string name = std::string(pattern) + extension;
        std::ofstream(name) << text;
        m_files.push_back(name);
        return name;
    }

    // "" when the model loads, else the reader's message.
    std::string loadModel(const std::string& text) {
        if (m_reader.readModel(*m_model, writeFile(text, ".vam"))) {
            return "";
        }
        return m_reader.getErrorMessage();
    }

    // How the ASCII readers place a message: the file written last, the declaration's line and first word.
    std::string placed(int line, const std::string& kind, const std::string& message) const {
        return m_files.back() + ":" + std::to_string(line) + ": " + kind + ": " + message;
    }

    std::string loadHarness(const std::string& text) {
        m_state.reset(m_reader.initializeModel(*m_model, writeFile(text, ".vah")));
        return m_state ? "" : m_reader.getErrorMessage();
    }

    static std::string dataFile(const std::string& name) {
        const char* root = std::getenv("ZEL_TEST_DATA");
        return std::string(root != nullptr ? root : "data") + "/models/" + name;
    }

    std::unique_ptr<VexoSystemModel::SystemModel> m_model;
    std::unique_ptr<VexoSystemModel::HybridState> m_state;
    VexoReaders::Reader m_reader;
    std::vector<std::string> m_files;
};
