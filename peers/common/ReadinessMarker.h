#ifndef ZEL_PEERS_READINESSMARKER_H
#define ZEL_PEERS_READINESSMARKER_H

// How the processes of a run tell zel-run how far they got: each prints a
// marker at the end of a line of its standard output (the connectors' own
// notes may come before it on the line) once the step is done. zel-run starts
// each process only when the marker it depends on has been printed:
//
//   scenario-loader       SL_LISTENING           listens for the data source
//   scenario-data-source  SDS_LISTENING          connected to the loader; listens for the recorder and the algorithm
//   scenario-recorder     (none)                 its connection shows as SDS_SCENARIO_RECEIVED
//   scenario-data-source  SDS_SCENARIO_RECEIVED  holds the scenario, which the loader sends once the recorder is there
//   oracle-process        OR_CONNECTED           connected to the recorder
//   algorithm             (none)                 its DA_READY shows as SDS_PLAYING
//   scenario-data-source  SDS_PLAYING            the algorithm is ready and the scenario plays
struct ReadinessMarker {
    static constexpr const char* SL_LISTENING = "SL_LISTENING";
    static constexpr const char* SDS_LISTENING = "SDS_LISTENING";
    static constexpr const char* SDS_SCENARIO_RECEIVED = "SDS_SCENARIO_RECEIVED";
    static constexpr const char* OR_CONNECTED = "OR_CONNECTED";
    static constexpr const char* SDS_PLAYING = "SDS_PLAYING";
};

#endif
