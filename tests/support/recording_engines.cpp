/*
 * Replaces the program's engine maker with one that builds recording engines, and restores the
 * earlier maker at the end. Each recording is owned jointly by its engine and the list kept here.
 */
#include "tests/support/recording_engines.h"

#include <gtest/gtest.h>

namespace tests {

RecordingEngines::RecordingEngines(report::RecordingSettings settings)
    : nextSettings(std::move(settings))
{
    // The maker holds a pointer to this object, so it must be out of use before the object goes;
    // the destructor sees to that.
    previous = report::setEngineMaker([this] {
        auto recording = std::make_shared<report::Recording>();
        recording->settings = nextSettings;
        made.push_back(recording);
        return std::make_unique<report::RecordingEngine>(recording);
    });
}

RecordingEngines::~RecordingEngines()
{
    report::setEngineMaker(std::move(previous));
}

report::Recording &RecordingEngines::last()
{
    if (made.isEmpty()) {
        ADD_FAILURE() << "No engine was made";
        static report::Recording none;
        return none;
    }
    return *made.back();
}

} // namespace tests
