#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string HOME = ZEL_MEMPROF_HOME;
const std::string LIBRARY = HOME + "/Lib/libzelMemProf.so";
const int64_t MB = 1 << 20;
// What a small C program holds on the heap besides the blocks it is told to allocate.
const int64_t SLACK = 256 * 1024;

// Runs the allocating child with the profiler preloaded; home is its ZEL_HOME,
// none when empty. Returns the child's exit status, -1 when it did not exit.
int runChild(const std::string& home, const std::vector<std::string>& allocations) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("ZEL_HOME=", 0) != 0 && entry.rfind("LD_PRELOAD=", 0) != 0) {
            environment.push_back(entry);
        }
    }
    environment.push_back("LD_PRELOAD=" + LIBRARY);
    if (!home.empty()) {
        environment.push_back("ZEL_HOME=" + home);
    }
    std::vector<std::string> arguments{ZEL_MEMPROF_CHILD};
    arguments.insert(arguments.end(), allocations.begin(), allocations.end());

    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The reader's side: the segment keyed by the installed library, created
// here as the reader would and removed afterwards.
class MemProfiler : public testing::Test {
protected:
    void SetUp() override {
        const key_t key = ftok(LIBRARY.c_str(), 0);
        ASSERT_NE(key, -1) << LIBRARY << ": " << std::strerror(errno);
        m_id = shmget(key, sizeof(int64_t), IPC_CREAT | 0644);
        ASSERT_NE(m_id, -1) << std::strerror(errno);
        void* address = shmat(m_id, nullptr, 0);
        ASSERT_NE(address, reinterpret_cast<void*>(-1)) << std::strerror(errno);
        m_counter = static_cast<volatile int64_t*>(address);
    }
    void TearDown() override {
        if (m_counter != nullptr) {
            shmdt(const_cast<int64_t*>(m_counter));
        }
        if (m_id != -1) {
            shmctl(m_id, IPC_RMID, nullptr);
        }
    }

    int m_id = -1;
    volatile int64_t* m_counter = nullptr;
};

// Every case that touches the segment of the installed library stays in this
// one test, so that test processes run side by side never share a counter.
TEST_F(MemProfiler, PublishesThePeakHeapUseOfAPreloadedProcess) {
    const std::string M = std::to_string(MB);
    const struct {
        std::vector<std::string> allocations;
        int64_t peak; // the counter reads at least this, and less than SLACK more
    } cases[] = {
        {{M, "free", M}, MB},
        {{M, M}, 2 * MB},
        {{std::to_string(2 * MB), "free", M, "free", M, "4096", "free"}, 2 * MB},
        {{"100", "free", "100", "200", "300"}, 0},
    };
    for (const auto& c : cases) {
        const std::string label = testing::PrintToString(c.allocations);
        *m_counter = 0;
        ASSERT_EQ(runChild(HOME, c.allocations), 0) << label;
        EXPECT_GE(*m_counter, c.peak) << label;
        EXPECT_LT(*m_counter, c.peak + SLACK) << label;
    }

    // Allocating below the peak reached costs no measurement of the heap: the profiled
    // program's CPU time stays its own. Every allocation measured would be ten thousand.
    *m_counter = 0;
    EXPECT_EQ(runChild(HOME, {M, "free", "churn", "measured<=8"}), 0) << "measured below the peak";
    EXPECT_GE(*m_counter, MB) << "measured below the peak";

    *m_counter = 0;
    EXPECT_EQ(runChild("", {M, "free", M}), 0) << "without ZEL_HOME";
    EXPECT_EQ(*m_counter, 0) << "without ZEL_HOME";
}

TEST(MemProfilerWithoutSegment, LeavesTheProcessAlone) {
    // A home holding the library but no segment made for it, and a home
    // without the library at all.
    std::string pattern = (std::filesystem::temp_directory_path() / "memprof-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path home = pattern;
    std::filesystem::create_directory(home / "Lib");
    std::filesystem::copy_file(LIBRARY, home / "Lib/libzelMemProf.so",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string M = std::to_string(MB);
    EXPECT_EQ(runChild(home.string(), {M, "free", M}), 0);
    EXPECT_EQ(runChild((home / "nowhere").string(), {M, "free", M}), 0);
    std::filesystem::remove_all(home);
}

} // namespace
