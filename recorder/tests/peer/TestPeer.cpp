// A peer of a run for the end-to-end tests: zel-test-peer SL|SDS|DA|OR.
// Prints READY once its connector exists, then reads commands from its
// standard input until it closes:
//   send <record text>   parses the text and sends each record ("SENT 1|0")
//   connect              runs initConnections ("CONNECTED" or "FAILED ...")
// Every received record is printed as "RECV <text form>".
#include <iostream>
#include <memory>
#include <string>

#include "recorder/tests/peer/PrintingCallback.h"
#include <zel/ConnectorFactory.h>
#include <zel/MessageDriver.h>
#include <zel/ZelConnector.h>
#include <zel/ZelData.h>
#include <zel/ZelException.h>

using namespace Zel;

namespace {

ZelConnector* makeConnector(const std::string& role, ZelCallback* callback) {
    if (role == "SL") {
        return ConnectorFactory::getScenarioLoaderConnector(callback);
    }
    if (role == "SDS") {
        return ConnectorFactory::getSDSConnector(callback);
    }
    if (role == "DA") {
        return ConnectorFactory::getDAConnector(callback);
    }
    if (role == "OR") {
        return ConnectorFactory::getOracleConnector(callback);
    }
    throw ZelException("unknown role " + role);
}

void sendRecords(ZelConnector& connector, const std::string& text) {
    MessageDriver driver;
    driver.parseString(text, "command line");
    while (driver.hasMessages()) {
        std::unique_ptr<ZelData> record(driver.getNextMessage());
        printLine(std::string("SENT ") + (connector.sendMessage(record.get()) ? "1" : "0"));
    }
}

void runCommand(ZelConnector& connector, const std::string& line) {
    try {
        if (line.rfind("send ", 0) == 0) {
            sendRecords(connector, line.substr(5));
        } else if (line == "connect") {
            connector.initConnections();
            printLine("CONNECTED");
        }
    } catch (const ZelException& e) {
        printLine(std::string("FAILED ") + e.what());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zel-test-peer SL|SDS|DA|OR" << std::endl;
        return 2;
    }
    PrintingCallback callback;
    std::unique_ptr<ZelConnector> connector;
    try {
        connector.reset(makeConnector(argv[1], &callback));
    } catch (const ZelException& e) {
        printLine(std::string("FAILED ") + e.what());
        return 1;
    }
    printLine("READY");
    std::string line;
    while (std::getline(std::cin, line)) {
        runCommand(*connector, line);
    }
    return 0;
}
