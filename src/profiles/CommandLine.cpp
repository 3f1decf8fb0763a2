#include "profiles/CommandLine.h"

#include "profiles/ProfileText.h"

namespace varnicle {
namespace {

constexpr size_t kKeywordLength = 5;  // "Save=", "Load="

size_t FindIgnoringCase(std::wstring_view text, std::wstring_view word) {
    if (word.size() > text.size()) return std::wstring_view::npos;
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (SameIgnoringCase(text.substr(i, word.size()), word)) return i;
    return std::wstring_view::npos;
}

}  // namespace

std::optional<CommandLineRequest> ParseCommandLine(std::wstring_view line) {
    const size_t save = FindIgnoringCase(line, L"Save=");
    const size_t load = FindIgnoringCase(line, L"Load=");
    constexpr size_t none = std::wstring_view::npos;
    if (save == none && load == none) return std::nullopt;

    auto nameBetween = [&](size_t keyword, size_t other) {
        const size_t from = keyword + kKeywordLength;
        if (other == none || other < from) return std::wstring(line.substr(from));
        std::wstring_view name = line.substr(from, other - from);
        if (!name.empty() && name.back() == L' ') name.remove_suffix(1);
        return std::wstring(name);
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
    if (at == none || at + keyword.size() == line.size()) return std::nullopt;
    return std::wstring(line.substr(at + keyword.size()));
}

}  // namespace

std::optional<std::wstring> ParseCheckRequest(std::wstring_view line) {
    return StandAloneName(line, L"Check=", L"Export=");
}

std::optional<std::wstring> ParseExportRequest(std::wstring_view line) {
    return StandAloneName(line, L"Export=", L"Check=");
}

std::wstring CommandLineUsageText() {
    return L"无法识别的命令行。\r\n\r\n可用的形式:\r\n    varnicle.exe Save=名称\r\n    varnicle.exe Load=名称\r\n"
           L"    varnicle.exe Check=名称\r\n    varnicle.exe Export=名称\r\n\r\n"
           L"Check= 只比较本机服务与配置文件，不做任何更改。退出代码:\r\n"
           L"    0  全部一致\r\n"
           L"    3  至少一项将被更改\r\n"
           L"    1  配置文件无法读取，或有无法识别的项\r\n"
           L"    2  无法识别的命令行\r\n\r\n"
           L"Export= 把配置文件导出为同名的 Ansible playbook (.yml)。退出代码:\r\n"
           L"    0  已写入\r\n"
           L"    1  配置文件无法读取，或 playbook 无法写入\r\n"
           L"    2  无法识别的命令行";
}

}  // namespace varnicle
