#pragma once
// An Environment whose answers a test sets.
#include "platform/Environment.h"

#include <map>
#include <string>

namespace varnicle::test {

class FakeEnvironment : public Environment {
public:
    std::wstring ProgramFolder() const override { return programFolder; }
    std::wstring CommandLine() const override { return commandLine; }
    LocalTime Now() const override { return now; }
    std::wstring ComputerName() const override { return computerName; }
    int ScreenWidthTwips() const override { return screenWidthTwips; }
    std::wstring GetSetting(const std::wstring& application, const std::wstring& section, const std::wstring& key,
                            const std::wstring& fallback) const override {
        const auto found = settings.find(application + L"|" + section + L"|" + key);
        return found == settings.end() ? fallback : found->second;
    }
    bool Administrator() const override { return administrator; }

    std::wstring programFolder;  // without a trailing backslash
    std::wstring commandLine;
    LocalTime now{2010, 5, 17, 9, 30, 0};
    std::wstring computerName = L"TESTPC";
    int screenWidthTwips = 19200;
    std::map<std::wstring, std::wstring> settings;  // "application|section|key"
    bool administrator = true;  // false: a standard user, an administrator's unelevated run, a Backup Operator
};

}  // namespace varnicle::test
