#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <zel/MessageDriver.h>
#include <zel/ZelException.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Zel::MessageDriver driver;
    try {
        driver.parseString(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    } catch (const Zel::ZelException&) {
        // A syntax error is an answer; the records before it must still be sound.
    }
    while (std::unique_ptr<Zel::ZelData> record{driver.getNextMessage()}) {
        (void)record;
    }
    return 0;
}
