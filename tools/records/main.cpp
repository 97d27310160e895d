// zel-records: prints how many records of each kind a file of record lines
// (a recording, for example) holds, or the first syntax error in it.
#include "tools/records/RecordSummary.h"
#include <zel/MessageDriver.h>
#include <zel/ZelException.h>

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <file of records>" << std::endl;
        return 2;
    }
    Zel::MessageDriver driver;
    try {
        driver.parseFile(argv[1]);
    } catch (const Zel::ZelException& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    RecordSummary summary;
    while (driver.hasMessages()) {
        std::unique_ptr<Zel::ZelData> record(driver.getNextMessage());
        summary.count(*record);
    }
    summary.print(std::cout);
    return 0;
}
