/*
 * Builds the notice for a finished save from optional parts, each opening with its own line break,
 * so they can follow the path line in any combination.
 */
#include "profiles/ProfileSaveNotes.h"

#include "profiles/ApplyReport.h"

namespace varnicle {
namespace {

void AddList(std::wstring& text, std::wstring_view heading, const std::vector<std::wstring>& names) {
    if (names.empty()) return;
    // The count is joined straight to the heading, which therefore brings its own separator.
    text.append(L"\r\n").append(heading).append(std::to_wstring(names.size()));
    for (const std::wstring& name : names) text.append(L"\r\n    ").append(QuotedServiceName(name));
}

}  // namespace

std::wstring ProfileSaveNotes(const std::wstring& path, const ProfileBuilder& profile,
                              const std::vector<std::wstring>& deleted) {
    std::wstring notes;
    if (!profile.FirstBeyondCodePage936().empty())
        notes += L"\r\n已保存为 UTF-8 (带字节顺序标记), 因为代码页 936 (GBK) 无法准确保存 " +
                 QuotedServiceName(profile.FirstBeyondCodePage936());
    AddList(notes, kDeletedWhileReadHeading, deleted);
    AddList(notes, kNamesNotHeldHeading, profile.NamesLeftOut());
    // Without this return, a save with nothing to report would still produce the path line.
    if (notes.empty()) return notes;
    return L"配置文件已保存: " + path + notes;
}

}  // namespace varnicle
