#ifndef ZEL_PEERS_STOPSIGNAL_H
#define ZEL_PEERS_STOPSIGNAL_H

// Turns SIGINT and SIGTERM into a flag that waiting loops poll, so a process
// stopped by zel-run or Ctrl-C still closes its connections and exits.
class StopSignal {
public:
    static void install();
    static bool raised();
};

#endif
