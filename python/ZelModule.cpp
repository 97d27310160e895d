// The Python module zel: recordings as lists of records and their scores as zel-score gives them.
#include <filesystem>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/stl/filesystem.h>

#include "python/JsonToPython.h"
#include "python/RecordJson.h"
#include "tools/score/Recording.h"
#include "tools/score/RunScorer.h"
#include "tools/score/ScoreWriter.h"
#include <zel/ZelException.h>

namespace py = pybind11;
using namespace pybind11::literals;
using ZelPython::JsonToPython;

namespace {

// The whole recording is loaded first, then each record goes through RecordJson and JsonToPython,
// so the list keeps the recording's order.
py::list readRecords(const std::filesystem::path& path) {
    const Recording recording = Recording::load(path.string());
    py::list records;
    for (const auto& record : recording.records()) {
        records.append(JsonToPython::convert(ZelPython::RecordJson::toJson(*record)));
    }
    return records;
}

py::object scoreOne(const py::handle& path) {
    // The cast accepts str and os.PathLike; the same string goes both to Recording::load and to
    // ScoreWriter::json.
    const std::string name = path.cast<std::filesystem::path>().string();
    return JsonToPython::convert(ScoreWriter::json(RunScorer::score(Recording::load(name)), name));
}

// One recording gives one dict, any other iterable of them a list of dicts, a table's rows.
py::object score(const py::object& recordings) {
    // A str or os.PathLike counts as a single recording; without this check a string would be
    // iterated character by character.
    if (py::isinstance<py::str>(recordings) || py::hasattr(recordings, "__fspath__")) {
        return scoreOne(recordings);
    }
    py::list scores;
    for (const py::handle& path : recordings) {
        scores.append(scoreOne(path));
    }
    return std::move(scores);
}

} // namespace

PYBIND11_MODULE(zel, m) {
    m.doc() = "Recordings of scenario runs and their scores, as zel-records and zel-score read them.";
    // A Zel::ZelException thrown by read or score reaches Python as zel.Error, a subclass of
    // RuntimeError.
    py::register_exception<Zel::ZelException>(m, "Error", PyExc_RuntimeError);
    m.def("read", &readRecords, "recording"_a,
          "The records of a recording, in order, each a dict of type, time, source and fields.");
    m.def("score", &score, "recordings"_a,
          "The scores of one recording as a dict, or of several as a list of dicts, as zel-score --json.");
}
