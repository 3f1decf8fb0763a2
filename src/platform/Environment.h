#pragma once
// What the program asks of its surroundings, as a port: tests give their own.
#include <string>

namespace varnicle {

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Environment {
public:
    virtual ~Environment() = default;
    // The folder that holds the program, without a trailing backslash.
    virtual std::wstring ProgramFolder() const = 0;
    // The command line without the program path and the blanks after it.
    virtual std::wstring CommandLine() const = 0;
    virtual LocalTime Now() const = 0;
    // The name of this computer (an exported playbook says where it came from).
    virtual std::wstring ComputerName() const = 0;
    // Width of the primary screen in twips.
    virtual int ScreenWidthTwips() const = 0;
    // Per-user settings store, read only: the stored text or `fallback`.
    virtual std::wstring GetSetting(const std::wstring& application, const std::wstring& section,
                                    const std::wstring& key, const std::wstring& fallback) const = 0;
    // Whether the program's token counts it a member of Administrators (an
    // administrator's unelevated run has the group for denying only: no).
    // It words a refusal for rights: the rights this program runs without,
    // or the service's own settings. What may be changed, the manager alone
    // decides, service by service.
    virtual bool Administrator() const = 0;
};

}  // namespace varnicle
