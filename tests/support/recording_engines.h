#pragma once

#include "printing/engine/recording_engine.h"

#include <memory>
#include <QList>

namespace tests {

// While it lives, every engine the program makes (report::makeEngine) is a recording engine with
// these settings; the recordings stay readable after the engines are gone.
class RecordingEngines
{
public:
    explicit RecordingEngines(report::RecordingSettings settings = report::RecordingSettings());
    ~RecordingEngines();
    RecordingEngines(const RecordingEngines &) = delete;
    RecordingEngines &operator=(const RecordingEngines &) = delete;

    // The settings of engines made from now on.
    report::RecordingSettings &settings() { return nextSettings; }
    const QList<std::shared_ptr<report::Recording>> &recordings() const { return made; }
    // The recording of the engine made last; fails the test when none was made.
    report::Recording &last();

private:
    report::RecordingSettings nextSettings;
    QList<std::shared_ptr<report::Recording>> made;
    report::EngineMaker previous;
};

} // namespace tests
