/*
 * Runs a plant through ScenarioRun and hands back its JSON diagnosis with its trace text. run
 * writes model, harness and scenario to temporary files named per process, runs with JSON output
 * and a trace file, expects nothing on the error stream, then parses the output and reads the
 * trace back. TearDown removes those four files, so derived fixtures that override it call it
 * last. readData and firstCandidate help build inputs and compare results.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tools/vexo/ScenarioRun.h"

// Runs a small plant written in the model format through `vexo run --json`, with the engine trace
// kept for inspection.
class TrackingFixture : public ::testing::Test {
protected:
    struct Result {
        nlohmann::json diagnosis;
        std::string trace;
    };

    // Each call overwrites the files of the previous call; if execute throws, the exception
    // reaches the caller and the files stay until TearDown.
    Result run(const std::string& model, const std::string& harness, const std::string& scenario) {
        VexoTools::ScenarioRun::Options options;
        options.model = write("plant.vam", model);
        options.harness = write("plant.vah", harness);
        options.scenario = write("plant.vas", scenario);
        options.trace = path("plant.trace");
        options.json = true;
        std::ostringstream out;
        std::ostringstream err;
        VexoTools::ScenarioRun(options, out, err).execute();
        EXPECT_EQ(err.str(), "");
        // A missing trace file leaves the stream failed, so the returned trace is an empty string.
        std::ifstream trace(options.trace);
        std::stringstream content;
        content << trace.rdbuf();
        return {nlohmann::json::parse(out.str()), content.str()};
    }

    void TearDown() override {
        for (const char* name : {"plant.vam", "plant.vah", "plant.vas", "plant.trace"}) {
            std::remove(path(name).c_str());
        }
    }

    // Named by process: ctest runs the tests of this program in parallel processes.
    static std::string path(const std::string& name) {
        return ::testing::TempDir() + "/tracking-" + std::to_string(::getpid()) + "-" + name;
    }

    static std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(path(name)) << text;
        return path(name);
    }

    static std::string readData(const std::string& name) {
        const char* root = std::getenv("ZEL_TEST_DATA");
        // Without ZEL_TEST_DATA the path is relative to the working directory; a missing file
        // yields an empty string.
        std::ifstream in(std::string(root != nullptr ? root : "data") + "/models/" + name);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // The faults of the most probable candidate, as "Component:to@time".
    static std::string firstCandidate(const nlohmann::json& diagnosis) {
        std::string text;
        const auto& candidates = diagnosis.at("candidates");
        // With no candidates the result is empty, which cannot match any expected fault text.
        if (candidates.empty()) {
            return text;
        }
        for (const auto& fault : candidates[0].at("faults")) {
            text += fault.at("component").get<std::string>() + ":" + fault.at("to").get<std::string>() + "@" +
                    std::to_string(fault.at("time").get<double>()) + " ";
        }
        return text;
    }
};
