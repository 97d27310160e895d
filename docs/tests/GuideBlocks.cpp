// Runs the example blocks of the guides so that the guides cannot drift from
// the programs they describe.
//
// A fenced block whose info string is "vam", "vxm", "vah", "vxh", "vas" or
// "records" with file=NAME is written to the work directory and checked: a
// model must load with `vexo check`, a harness (model=M) and a scenario
// (model=M harness=H) with it, a records file with `zel-records`. The attribute "broken" says the
// check must fail instead (a guide shows what a mistake looks like).
// A "cpp" block with source=PATH must be that file of the source tree, line
// for line (the file is built and run by the guide's commands).
// A "sh" block holds one command per line; a trailing comment
// "# exits N" gives the expected status (0 otherwise) and `prints "TEXT"` a
// text the output must contain.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Block {
    std::string guide;
    int line = 0;
    std::string kind;
    std::map<std::string, std::string> attributes;
    std::vector<std::string> lines;
};

struct Expectation {
    int status = 0;
    std::string printed;
};

std::string g_work;
std::string g_repo;
int g_failures = 0;

void fail(const Block& block, const std::string& what) {
    std::cerr << block.guide << ":" << block.line << ": " << what << "\n";
    ++g_failures;
}

Block openBlock(const std::string& guide, int line, const std::string& info) {
    Block block;
    block.guide = guide;
    block.line = line;
    std::istringstream words(info);
    words >> block.kind;
    for (std::string word; words >> word;) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) {
            block.attributes[word] = "";
        } else {
            block.attributes[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return block;
}

std::vector<Block> readBlocks(const std::string& guide) {
    std::ifstream input(guide);
    if (!input) {
        std::cerr << "cannot read " << guide << "\n";
        std::exit(1);
    }
    std::vector<Block> blocks;
    bool inside = false;
    int number = 0;
    for (std::string line; std::getline(input, line);) {
        ++number;
        if (line.compare(0, 3, "```") == 0) {
            if (inside) {
                inside = false;
            } else {
                blocks.push_back(openBlock(guide, number, line.substr(3)));
                inside = true;
            }
            continue;
        }
        if (inside) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

// Runs one shell command in the work directory; returns its status and output.
int run(const std::string& command, std::string& output) {
    const std::string script = g_work + "/command.sh";
    const std::string log = g_work + "/command.out";
    std::ofstream(script) << "cd '" << g_work << "' || exit 99\n" << command << "\n";
    const int raw = std::system(("bash '" + script + "' >'" + log + "' 2>&1").c_str());
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    output = text.str();
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
}

void expect(const Block& block, const std::string& command, const Expectation& expected) {
    std::string output;
    const int status = run(command, output);
    if (status != expected.status) {
        fail(block, "'" + command + "' exited " + std::to_string(status) + ", the guide says " +
                        std::to_string(expected.status) + "; it printed:\n" + output);
    } else if (output.find(expected.printed) == std::string::npos) {
        fail(block, "'" + command + "' did not print \"" + expected.printed + "\"; it printed:\n" + output);
    }
}

std::string attribute(const Block& block, const std::string& name) {
    const auto found = block.attributes.find(name);
    if (found == block.attributes.end() || found->second.empty()) {
        fail(block, block.kind + " block needs " + name + "=");
        return "missing";
    }
    return found->second;
}

bool writeFile(const Block& block) {
    const std::string name = attribute(block, "file");
    std::ofstream out(g_work + "/" + name);
    for (const auto& line : block.lines) {
        out << line << "\n";
    }
    return static_cast<bool>(out);
}

void checkFile(const Block& block) {
    const std::string file = attribute(block, "file");
    std::string command;
    if (block.kind == "vam" || block.kind == "vxm") {
        command = "vexo check " + file;
    } else if (block.kind == "vah" || block.kind == "vxh") {
        command = "vexo check " + attribute(block, "model") + " " + file;
    } else if (block.kind == "vas") {
        command = "vexo check " + attribute(block, "model") + " " + attribute(block, "harness") + " " + file;
    } else {
        command = "zel-records " + file;
    }
    Expectation expected;
    expected.status = block.attributes.count("broken") != 0 ? 1 : 0;
    expect(block, command, expected);
}

// "cmd   # exits 1, prints "text"" -> the command and what it must do.
std::string splitComment(const std::string& line, Expectation& expected) {
    const auto hash = line.find("  # ");
    if (hash == std::string::npos) {
        return line;
    }
    const std::string comment = line.substr(hash + 4);
    const auto exits = comment.find("exits ");
    if (exits != std::string::npos) {
        expected.status = std::atoi(comment.c_str() + exits + 6);
    }
    const auto prints = comment.find("prints \"");
    if (prints != std::string::npos) {
        const auto start = prints + 8;
        expected.printed = comment.substr(start, comment.find('"', start) - start);
    }
    return line.substr(0, line.find_last_not_of(' ', hash) + 1);
}

int runCommands(const Block& block) {
    int count = 0;
    for (const auto& line : block.lines) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        Expectation expected;
        const std::string command = splitComment(line, expected);
        expect(block, command, expected);
        ++count;
    }
    return count;
}

void compareWithSource(const Block& block) {
    const std::string source = attribute(block, "source");
    std::ifstream input(g_repo + "/" + source);
    std::vector<std::string> lines;
    for (std::string line; std::getline(input, line);) {
        lines.push_back(line);
    }
    if (!input.eof() || lines != block.lines) {
        fail(block, "the block differs from " + source);
    }
}

bool isFileKind(const std::string& kind) {
    return kind == "vam" || kind == "vxm" || kind == "vah" || kind == "vxh" || kind == "vas" || kind == "records";
}

// A fresh scratch directory that sees the shipped data as data/, so commands
// can name the examples as a user in the source tree would.
void prepareWork(const std::string& repo) {
    namespace fs = std::filesystem;
    fs::remove_all(g_work);
    fs::create_directories(g_work);
    fs::create_directory_symlink(fs::path(repo) / "data", fs::path(g_work) / "data");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: docs_guide_blocks WORK_DIR REPO TOOL_PATH GUIDE...\n";
        return 2;
    }
    g_work = argv[1];
    g_repo = argv[2];
    prepareWork(g_repo);
    const std::string path = std::string(argv[3]) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    int files = 0;
    int commands = 0;
    for (int index = 4; index < argc; ++index) {
        const auto blocks = readBlocks(argv[index]);
        // Every file first: a command may use a file shown further down.
        for (const auto& block : blocks) {
            if (isFileKind(block.kind) && writeFile(block)) {
                ++files;
            }
        }
        for (const auto& block : blocks) {
            if (isFileKind(block.kind)) {
                checkFile(block);
            } else if (block.kind == "sh") {
                commands += runCommands(block);
            } else if (block.kind == "cpp" && block.attributes.count("source") != 0) {
                compareWithSource(block);
            }
        }
    }
    std::cout << files << " files and " << commands << " commands from the guides, " << g_failures << " failures\n";
    // No blocks found means the guides lost their examples or this reader broke.
    if (files == 0 || commands == 0) {
        return 1;
    }
    return g_failures == 0 ? 0 : 1;
}
