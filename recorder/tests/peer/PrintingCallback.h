#ifndef ZEL_PRINTINGCALLBACK_H
#define ZEL_PRINTINGCALLBACK_H

#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include <zel/ZelCallback.h>
#include <zel/ZelData.h>

// Writes whole lines to the standard output, one writer at a time.
inline void printLine(const std::string& line) {
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    std::cout << line << std::endl;
}

// Prints every received record as "RECV " and its text form.
class PrintingCallback : public Zel::ZelCallback {
public:
    void processData(const Zel::ZelData* record) override {
        std::ostringstream text;
        record->put(text);
        std::string line = text.str();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        printLine("RECV " + line);
    }
};

#endif
