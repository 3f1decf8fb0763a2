#pragma once
#include "platform/Environment.h"

namespace varnicle {

// Settings live under HKCU\Software\<application>\<section>, one string
// value per key.
class Win32Environment final : public Environment {
public:
    std::wstring ProgramFolder() const override;
    std::wstring CommandLine() const override;
    LocalTime Now() const override;
    std::wstring ComputerName() const override;
    int ScreenWidthTwips() const override;
    std::wstring GetSetting(const std::wstring& application, const std::wstring& section,
                            const std::wstring& key, const std::wstring& fallback) const override;
    // CheckTokenMembership of the Administrators group; a token that
    // cannot be asked counts as no member.
    bool Administrator() const override;
};

// The full path of the running program's file (empty should the system not
// say it).
std::wstring ProgramPath();

// The arguments part of a full command line: what follows the program path
// (quoted or not) and the blanks after it.
std::wstring ArgumentsOf(const std::wstring& fullCommandLine);

}  // namespace varnicle
