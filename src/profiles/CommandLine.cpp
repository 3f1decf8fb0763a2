#include "profiles/CommandLine.h"

#include "platform/Win32Environment.h"
#include "profiles/ProfileText.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace varnicle {
namespace {

enum Keyword : size_t { kSave, kLoad, kCheck, kExport, kKeywords };
constexpr std::array<std::wstring_view, kKeywords> kKeywordTexts{L"Save=", L"Load=", L"Check=", L"Export="};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// A name as a script, a scheduled task or cmd passes it, quoted around its
// blanks: a '"' can never be part of a file name, so every one goes, and so
// do the blanks the quoting left at either end.
std::wstring AsProfileName(std::wstring_view typed) {
    std::wstring name;
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(name), [](wchar_t c) { return c != L'"'; });
    const auto first = std::find_if_not(name.begin(), name.end(), IsBlank);
    const auto last = std::find_if_not(name.rbegin(), name.rend(), IsBlank).base();
    return first < last ? std::wstring(first, last) : std::wstring();
}

// The keyword the text at `at` begins with, if any.
std::optional<Keyword> KeywordAt(std::wstring_view line, size_t at) {
    for (size_t k = 0; k < kKeywords; ++k) {
        const std::wstring_view word = kKeywordTexts[k];
        if (line.size() - at >= word.size() && SameIgnoringCase(line.substr(at, word.size()), word))
            return static_cast<Keyword>(k);
    }
    return std::nullopt;
}

// A keyword found at the beginning of an argument.
struct Found {
    Keyword keyword;
    size_t argument;  // where its argument begins (its opening quote, if any)
    size_t name;      // where its name begins: behind the keyword
};

// The arguments that begin with a keyword, in order. Arguments are split at
// blanks outside quotes, as the platform splits them.
std::vector<Found> KeywordArguments(std::wstring_view line) {
    std::vector<Found> found;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        if (i == line.size()) break;
        const size_t argument = i;
        const size_t word = line[i] == L'"' ? i + 1 : i;
        if (const auto keyword = KeywordAt(line, word))
            found.push_back({*keyword, argument, word + kKeywordTexts[*keyword].size()});
        bool quoted = false;
        for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i)
            if (line[i] == L'"') quoted = !quoted;
    }
    return found;
}

}  // namespace

std::optional<CommandLineRequest> ParseCommandLine(std::wstring_view line) {
    const std::vector<Found> found = KeywordArguments(line);
    if (found.empty()) return std::nullopt;
    std::array<std::optional<std::wstring>, kKeywords> names;
    for (size_t i = 0; i < found.size(); ++i) {
        const size_t end = i + 1 < found.size() ? found[i + 1].argument : line.size();
        std::wstring name = AsProfileName(line.substr(found[i].name, end - found[i].name));
        std::optional<std::wstring>& slot = names[found[i].keyword];
        // Twice the same keyword, or one with nothing behind it: which was meant cannot be told.
        if (slot || name.empty()) return std::nullopt;
        slot = std::move(name);
    }
    // A check and an export stand alone: beside a save or an apply, a script
    // would not learn from the exit code which of them it speaks of.
    const bool alone = found.size() == 1;
    if (!alone && (names[kCheck] || names[kExport])) return std::nullopt;
    return CommandLineRequest{.save = std::move(names[kSave]),
                              .load = std::move(names[kLoad]),
                              .check = std::move(names[kCheck]),
                              .exported = std::move(names[kExport])};
}

std::wstring LoadCommandLine(std::wstring_view programPath, std::wstring_view profileName) {
    return L"\"" + std::wstring(programPath) + L"\" \"Load=" + AsProfileName(profileName) + L"\"";
}

std::wstring LoadCommandLine(std::wstring_view profileName) { return LoadCommandLine(ProgramPath(), profileName); }

namespace {

// A PowerShell string that holds `text` literally: single quotes, which
// expand nothing, each quote inside doubled (PowerShell takes the
// typographic single quotes as quotes too).
std::wstring PowerShellLiteral(std::wstring_view text) {
    std::wstring literal = L"'";
    for (const wchar_t c : text) {
        if (c == L'\'' || (c >= L'\u2018' && c <= L'\u201B')) literal += c;
        literal += c;
    }
    return literal + L"'";
}

}  // namespace

std::wstring LoadCommandLineForPowerShell(std::wstring_view programPath, std::wstring_view profileName) {
    return L"& " + PowerShellLiteral(programPath) + L" " + PowerShellLiteral(L"Load=" + AsProfileName(profileName));
}

std::wstring LoadCommandLineForPowerShell(std::wstring_view profileName) {
    return LoadCommandLineForPowerShell(ProgramPath(), profileName);
}

std::wstring CommandLineUsageText() {
    return L"无法识别的命令行。\r\n\r\n可用的形式:\r\n    varnicle.exe Save=名称\r\n    varnicle.exe Load=名称\r\n"
           L"    varnicle.exe Save=名称 Load=名称\r\n"
           L"    varnicle.exe Check=名称\r\n    varnicle.exe Export=名称\r\n"
           L"名称含空格时, 连同关键字一起加引号:\r\n    varnicle.exe \"Load=名称 含空格.ini\"\r\n"
           L"每个关键字只能出现一次; Check= 与 Export= 只能单独使用。\r\n\r\n"
           L"Check= 只比较本机服务与配置文件，不做任何更改。退出代码:\r\n"
           L"    0  全部一致\r\n"
           L"    3  至少一项将被更改，或配置文件列有本机不存在的服务\r\n"
           L"    1  配置文件无法读取或不是配置文件，有无法识别或无法应用的项，或有为保护系统不会更改的项\r\n"
           L"    2  无法识别的命令行\r\n\r\n"
           L"Export= 把配置文件导出为同名的 Ansible playbook (.yml)。退出代码:\r\n"
           L"    0  已写入\r\n"
           L"    1  配置文件无法读取，或 playbook 无法写入\r\n"
           L"    2  无法识别的命令行";
}

}  // namespace varnicle
