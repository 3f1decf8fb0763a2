#include "profiles/CommandLine.h"

#include "profiles/ProfileText.h"

#include <algorithm>
#include <iterator>

namespace varnicle {
namespace {

constexpr size_t kKeywordLength = 5;  // "Save=", "Load="
constexpr wchar_t kProgramFileName[] = L"varnicle.exe";

size_t FindIgnoringCase(std::wstring_view text, std::wstring_view word) {
    if (word.size() > text.size()) return std::wstring_view::npos;
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (SameIgnoringCase(text.substr(i, word.size()), word)) return i;
    return std::wstring_view::npos;
}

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

}  // namespace

std::optional<CommandLineRequest> ParseCommandLine(std::wstring_view line) {
    const size_t save = FindIgnoringCase(line, L"Save=");
    const size_t load = FindIgnoringCase(line, L"Load=");
    constexpr size_t none = std::wstring_view::npos;
    if (save == none && load == none) return std::nullopt;

    auto nameBetween = [&](size_t keyword, size_t other) {
        const size_t from = keyword + kKeywordLength;
        if (other == none || other < from) return AsProfileName(line.substr(from));
        return AsProfileName(line.substr(from, other - from));
    };
    CommandLineRequest request;
    if (save != none) request.save = nameBetween(save, load);
    if (load != none) request.load = nameBetween(load, save);
    if ((request.save && request.save->empty()) || (request.load && request.load->empty())) return std::nullopt;
    return request;
}

namespace {

// The name behind `keyword` on a line that holds no other keyword (the
// keyword itself may repeat inside the name).
std::optional<std::wstring> StandAloneName(std::wstring_view line, std::wstring_view keyword,
                                           std::wstring_view other) {
    constexpr size_t none = std::wstring_view::npos;
    if (FindIgnoringCase(line, L"Save=") != none || FindIgnoringCase(line, L"Load=") != none ||
        FindIgnoringCase(line, other) != none)
        return std::nullopt;
    const size_t at = FindIgnoringCase(line, keyword);
    if (at == none) return std::nullopt;
    std::wstring name = AsProfileName(line.substr(at + keyword.size()));
    if (name.empty()) return std::nullopt;
    return name;
}

}  // namespace

std::optional<std::wstring> ParseCheckRequest(std::wstring_view line) {
    return StandAloneName(line, L"Check=", L"Export=");
}

std::optional<std::wstring> ParseExportRequest(std::wstring_view line) {
    return StandAloneName(line, L"Export=", L"Check=");
}

std::wstring LoadCommandLine(std::wstring_view profileName) {
    return std::wstring(kProgramFileName) + L" \"Load=" + AsProfileName(profileName) + L"\"";
}

std::wstring CommandLineUsageText() {
    return L"无法识别的命令行。\r\n\r\n可用的形式:\r\n    varnicle.exe Save=名称\r\n    varnicle.exe Load=名称\r\n"
           L"    varnicle.exe Check=名称\r\n    varnicle.exe Export=名称\r\n"
           L"名称含空格时, 连同关键字一起加引号:\r\n    varnicle.exe \"Load=名称 含空格.ini\"\r\n\r\n"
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
