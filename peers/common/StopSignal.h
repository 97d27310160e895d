#ifndef ZEL_PEERS_STOPSIGNAL_H
#define ZEL_PEERS_STOPSIGNAL_H

// Turns SIGINT, SIGTERM and SIGHUP into a flag that waiting loops poll, so a
// process stopped by zel-run, Ctrl-C or a closed terminal still closes its
// connections, cleans up and exits.
class StopSignal {
public:
    static void install();
    static bool raised();
};

#endif
