#pragma once
// A FakeEnvironment whose program folder is a fresh temporary folder that
// holds an empty profile folder, so a window's start-up lists no profile
// and asks nothing.
#include "support/FakeEnvironment.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <string>

namespace varnicle::test {

struct TempProgramEnvironment : FakeEnvironment {
    TempProgramEnvironment() {
        CreateDirectoryW((folder.Path() + L"Configurations").c_str(), nullptr);
        programFolder = folder.Path().substr(0, folder.Path().size() - 1);
    }
    TempFolder folder;
};

// Gives a window its surroundings as it is constructed: declared after the
// window, so that the window's start-up already finds them.
template <class Window>
struct GivenEnvironment {
    GivenEnvironment(Window& window, const Environment& environment) { window.SetEnvironment(environment); }
};

inline std::wstring ProfilePathIn(const TempProgramEnvironment& environment, const std::wstring& name) {
    return environment.folder.Path() + L"Configurations\\" + name;
}

}  // namespace varnicle::test
