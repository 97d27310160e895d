/*
 * Gives each test a reset parameter singleton, fresh parser state and an empty model. Model and
 * harness texts are written to temporary files whose paths go to the reader. SetUp runs startOver,
 * and TearDown releases state, model and parameters and deletes every file written.
 */
#include "testing/LoadingFixture.h"

#include <cstdlib>

void LoadingFixture::SetUp() { startOver(); }

void LoadingFixture::TearDown() {
    // State is released before the model, the same order startOver uses.
    m_state.reset();
    m_model.reset();
    VexoParameters::Parameters::destroy();
    for (const auto& file : m_files) {
        std::remove(file.c_str());
    }
}

void LoadingFixture::startOver() {
    VexoParameters::Parameters::getInstance().reset();
    VexoLoaders_Impl::initializeParsing();
    // The old model goes first: its destructor clears the name service the new one registers with.
    m_state.reset();
    m_model.reset();
    m_model = std::make_unique<VexoSystemModel::SystemModel>();
}

std::string LoadingFixture::writeFile(const std::string& text, const std::string& extension) {
    char pattern[] = "/tmp/loadingXXXXXX";
    // mkstemp only reserves a unique name: the file is closed and removed so that the name plus
    // the extension can be created by ofstream.
    const int fd = mkstemp(pattern);
    close(fd);
    std::remove(pattern);
    const std::string name = std::string(pattern) + extension;
    std::ofstream(name) << text;
    m_files.push_back(name);
    return name;
}

std::string LoadingFixture::loadModel(const std::string& text) {
    if (m_reader.readModel(*m_model, writeFile(text, ".vam"))) {
        return "";
    }
    return m_reader.getErrorMessage();
}

std::string LoadingFixture::loadHarness(const std::string& text) {
    // reset drops any earlier state first; a null result from initializeModel means the harness
    // failed and the reader's message is returned.
    m_state.reset(m_reader.initializeModel(*m_model, writeFile(text, ".vah")));
    return m_state ? "" : m_reader.getErrorMessage();
}

std::string LoadingFixture::dataFile(const std::string& name) {
    // ZEL_TEST_DATA overrides the root; without it the path is relative to the working directory.
    const char* root = std::getenv("ZEL_TEST_DATA");
    return std::string(root != nullptr ? root : "data") + "/models/" + name;
}
