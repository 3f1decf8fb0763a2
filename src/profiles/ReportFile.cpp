/*
 * Prepares a report for saving: one function turns its text into bytes with uniform line ends, the
 * other derives a file name from the profile's path. Neither touches the disk or shares state with
 * the other.
 */
#include "profiles/ReportFile.h"

#include "platform/CodePages.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"

namespace varnicle {
namespace {

bool AllowedInFileName(wchar_t c) {
    return c >= 0x20 && std::wstring_view(L"\\/:*?\"<>|").find(c) == std::wstring_view::npos;
}

// Keeps the offered name well inside the file system's 255 characters.
constexpr size_t kNameLimit = 200;

}  // namespace

std::string ReportFileBytes(std::wstring_view report) {
    std::wstring lines;
    lines.reserve(report.size() + report.size() / 16);
    for (size_t i = 0; i < report.size(); ++i) {
        const wchar_t c = report[i];
        if (c == L'\r' || c == L'\n') {
            lines += L"\r\n";
            // The LF of a CR LF pair is skipped, or the pair would come out as two line ends.
            if (c == L'\r' && i + 1 < report.size() && report[i + 1] == L'\n') ++i;
        } else {
            lines += c;
        }
    }
    return "\xEF\xBB\xBF" + Utf8Of(lines);
}

std::wstring ReportFileName(std::wstring_view profilePath, bool preview) {
    std::wstring name = FileNameOf(profilePath);
    if (const size_t slash = name.find_last_of(L'/'); slash != std::wstring::npos) name.erase(0, slash + 1);
    // The ending goes before the filter and the limit, so "a?b.ini" gives "ab-报告.txt".
    if (EndsWithIgnoringCase(name, kProfileEnding)) name.resize(name.size() - std::wstring_view(kProfileEnding).size());
    std::wstring kept;
    for (const wchar_t c : name)
        if (AllowedInFileName(c) && kept.size() < kNameLimit) kept += c;
    // A name of blanks and dots only is no name the system keeps.
    if (kept.find_first_not_of(L" .") == std::wstring::npos) kept.clear();
    const wchar_t* ending = preview ? L"预览报告.txt" : L"报告.txt";
    // The ending is added after the limit was applied, so a long name is cut but never its ending:
    // at most 200 + 9 characters.
    return kept.empty() ? ending : kept + L"-" + ending;
}

}  // namespace varnicle
