/*
 * Turns numeric service codes into display texts by searching small constant tables. A code given
 * as text is first parsed to a number, so both forms reach the same lookup; text that does not
 * parse matches no entry. Each public function then chooses its own fallback for a miss. Marked
 * start texts have a second table, read in one direction to add a mark and in the other to take it
 * off.
 */
#include "service/SvcCodes.h"

#include "service/NTServiceControl.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>

namespace varnicle {
namespace {

struct CodeText {
    long long code;
    // cppcheck-suppress unusedStructMember ; read through the lookup template
    const wchar_t* text;
};

constexpr CodeText kStartTypes[] = {
    {0, L"引导  "}, {1, L"系统  "}, {2, L"自动  "}, {3, L"手动  "}, {4, L"禁用  "},
};

constexpr CodeText kErrorControls[] = {
    {0, L"忽略性错误    "}, {1, L"正常性错误  "}, {2, L"严重性错误    "}, {3, L"关键性错误  "},
};

// Stopped (1) and stop pending (3) share one text, as do pause pending (6) and paused (7), so a
// text cannot be turned back into its code.
constexpr CodeText kStates[] = {
    {1, L"停止  "}, {2, L"启动  "}, {3, L"停止  "}, {4, L"运行  "},
    {5, L"继续  "}, {6, L"暂停  "}, {7, L"暂停  "},
};

// Whole values are matched, not single bits: 272 is the interactive flag 256 plus 16. A
// combination without an entry, such as 48, gets the fallback text.
constexpr CodeText kServiceTypes[] = {
    {1, L"内核模块驱动服务        "}, {2, L"文件系统驱动服务        "}, {4, L"适配器服务     "},
    {8, L"驱动服务    "},             {16, L"Win32 进程     "},         {32, L"Win32 共享进程      "},
    {272, L"互动进程    "},           {288, L"互动共享    "},
    // Per-user services: the template, and the instance made of it at a logon.
    {80, L"用户进程模板    "},       {96, L"用户共享模板    "},
    {208, L"用户进程实例    "},      {224, L"用户共享实例    "},
};

struct MarkedStart {
    long long code;
    bool delayed;
    bool triggered;
    // cppcheck-suppress unusedStructMember ; read through the lookups below
    const wchar_t* text;
};

// The first entry whose marks the start has wins: a delayed start that has
// a trigger too shows the delay.
constexpr MarkedStart kMarkedStarts[] = {
    {2, true, false, L"自动(延迟)"},
    {2, false, true, L"自动(触发)"},
    {3, false, true, L"手动(触发)"},
};

constexpr const wchar_t* kUnknown = kUnknownText;

// Null means no code or no entry, and the caller supplies the fallback. A text found is a literal,
// so the pointer stays valid.
template <size_t N>
const wchar_t* Find(const CodeText (&table)[N], std::optional<long long> code) {
    if (!code) return nullptr;
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const CodeText& entry) { return entry.code == *code; });
    return found == std::end(table) ? nullptr : found->text;
}

// The numeric value of a decimal text (an optional minus sign and digits,
// blanks around allowed); nothing for any other text, which then matches
// no code.
std::optional<long long> ParseCode(std::wstring_view text) {
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    // The longest value that fits, -9223372036854775808, has 20 characters.
    if (text.empty() || text.size() > 20) return std::nullopt;
    // from_chars reads only narrow characters; the check in the loop lets through just digits and
    // minus signs, so the cast loses nothing.
    std::string narrow;
    for (wchar_t c : text) {
        if (c != L'-' && (c < L'0' || c > L'9')) return std::nullopt;
        narrow.push_back(static_cast<char>(c));
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // Parsing stops at the first character that does not fit: "1-2" yields 1 with the end before
    // the second minus, and is refused here. A value too large sets the error instead.
    if (error != std::errc{} || end != narrow.data() + narrow.size()) return std::nullopt;
    return value;
}

// A miss keeps the code visible: state 9 gives "未知  9".
template <size_t N>
std::wstring WithCodeFallback(const CodeText (&table)[N], std::optional<long long> code, std::wstring_view asGiven) {
    if (const wchar_t* text = Find(table, code)) return text;
    return kUnknown + std::wstring(asGiven);
}

std::wstring TypeFallback(std::wstring_view asGiven) {
    return kUnknown + std::wstring(asGiven) + L" 服务类型    ";
}

}  // namespace

// An unknown start type shows the unknown text alone, without its code.
std::wstring StartTypeText(long long code) {
    const wchar_t* text = Find(kStartTypes, code);
    return text ? text : kUnknown;
}
std::wstring StartTypeText(std::wstring_view code) {
    const wchar_t* text = Find(kStartTypes, ParseCode(code));
    return text ? text : kUnknown;
}

std::wstring StartTypeText(std::wstring_view code, StartMarks marks) {
    const std::optional<long long> value = ParseCode(code);
    // An unparsed code equals no entry. "2" with both marks stops at the delayed entry; "3" with
    // only the delayed mark matches nothing and gets the plain text.
    const auto found = std::find_if(std::begin(kMarkedStarts), std::end(kMarkedStarts), [&](const MarkedStart& m) {
        return value == m.code && ((m.delayed && marks.delayed) || (m.triggered && marks.triggered));
    });
    return found == std::end(kMarkedStarts) ? StartTypeText(code) : found->text;
}

// The cell must equal a marked text exactly. Both marked automatic texts lead back to code 2 and
// so to the same plain text.
std::wstring UnmarkedStartTypeText(std::wstring_view cell) {
    const auto found = std::find_if(std::begin(kMarkedStarts), std::end(kMarkedStarts),
                                    [&](const MarkedStart& m) { return cell == m.text; });
    return found == std::end(kMarkedStarts) ? std::wstring(cell) : StartTypeText(found->code);
}

std::wstring ErrorControlText(long long code) {
    return WithCodeFallback(kErrorControls, code, std::to_wstring(code));
}
std::wstring ErrorControlText(std::wstring_view code) {
    return WithCodeFallback(kErrorControls, ParseCode(code), code);
}

std::wstring SvcStateText(long long code) { return WithCodeFallback(kStates, code, std::to_wstring(code)); }
std::wstring SvcStateText(std::wstring_view code) { return WithCodeFallback(kStates, ParseCode(code), code); }

std::wstring SvcTypeText(long long code) {
    const wchar_t* text = Find(kServiceTypes, code);
    return text ? text : TypeFallback(std::to_wstring(code));
}
std::wstring SvcTypeText(std::wstring_view code) {
    const wchar_t* text = Find(kServiceTypes, ParseCode(code));
    return text ? text : TypeFallback(code);
}


}  // namespace varnicle
