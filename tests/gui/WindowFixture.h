#pragma once
// The main window of a window test: over a manager port, in surroundings
// (by default the fake environment with a program folder of its own), with
// a prompter that records what would be asked, and the view through which
// the test reaches the window's controls. The test creates and shows the
// window (Open does both).
#include "Form1View.h"
#include "mainwindow/Form1.h"
#include "service/Win32ScmApi.h"
#include "support/FakeScmApi.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingScmApi.h"
#include "support/TempProgramEnvironment.h"

#include <gtest/gtest.h>

namespace varnicle::test {

// The manager ports a window runs over; each names the port it hands the
// window `api`.
struct OverFakeManager {
    FakeScmApi api;
};
struct OverRealManager {
    Win32ScmApi api;
};
// The calls written down on their way to the fake or to Wine's manager.
struct OverRecordedFakeManager {
    FakeScmApi fake;
    RecordingScmApi api{fake};
};
struct OverRecordedRealManager {
    Win32ScmApi real;
    RecordingScmApi api{real};
};

// Surroundings name what the window is given `environment`.
struct ProgramFolderOfItsOwn {
    TempProgramEnvironment environment;
};

template <class Manager = OverFakeManager, class Surroundings = ProgramFolderOfItsOwn>
struct WindowFixture : ::testing::Test, Manager, Surroundings {
    RecordingPrompter prompter;
    NTServiceControl services{this->api};
    Form1 form{services, prompter};
    GivenEnvironment<Form1> given{form, this->environment};
    Form1View view{form};

    // Creates and shows the window, and serves its queue.
    void Open() {
        form.Create();
        form.Show();
        ui::Form::DoEvents();
    }
};

}  // namespace varnicle::test
