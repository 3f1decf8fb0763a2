#include "profiles/UndoPoints.h"

#include "profiles/FileBytes.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileText.h"
#include "profiles/Sha256.h"
#include "profiles/WholeFile.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>

namespace varnicle {
namespace {

constexpr std::wstring_view kPrefix = L"撤销点 ";
constexpr std::wstring_view kMiddle = L" (应用 ";
constexpr std::wstring_view kEnding = L").ini";
constexpr size_t kStampLength = 17;  // YYYY-MM-DD HHMMSS
// What a file name may not hold, and what cmd (% ! ^ & |), PowerShell
// ($ ` and its quotes, typographic ones included) or a POSIX shell would
// act on inside the quotes of a pasted command line.
bool KeptInName(wchar_t c) {
    return c >= 0x20 && c != 0x7F &&
           std::wstring_view(L"\\/:*?\"<>|%!^&$`'\u2018\u2019\u201A\u201B\u201C\u201D\u201E").find(c) ==
               std::wstring_view::npos;
}

// Applies of one profile within one second that keep a point each; beyond
// them something is wrong, and the apply is refused rather than a point replaced.
constexpr int kCopiesPerSecond = 1000;

// The copy an undo point's name says: N of "... (应用 NAME) (N).ini", else 1.
int CopyOf(std::wstring_view name) {
    name.remove_suffix(kEnding.size() - 1);  // ".ini"
    if (!name.ends_with(L")")) return 1;
    name.remove_suffix(1);
    int copy = 0, scale = 1;
    size_t digits = 0;
    for (; digits < 4 && !name.empty() && name.back() >= L'0' && name.back() <= L'9'; ++digits) {
        copy += (name.back() - L'0') * scale;
        scale *= 10;
        name.remove_suffix(1);
    }
    return digits > 0 && name.ends_with(L") (") ? copy : 1;
}

// The time part of an undo point's name: digits where digits belong.
bool IsStamp(std::wstring_view stamp) {
    constexpr std::wstring_view shape = L"0000-00-00 000000";
    if (stamp.size() != shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = stamp[i] >= L'0' && stamp[i] <= L'9';
        if (shape[i] == L'0' ? !digit : stamp[i] != shape[i]) return false;
    }
    return true;
}

// The profile an undo point's apply undoes: the name inside an undo point's
// own name, without a copy's " (N)" (an undo of an undo is named after the
// profile first applied, once); any other file name as it is.
std::wstring OriginalProfile(std::wstring fileName) {
    while (IsUndoPointName(fileName)) {
        const int copy = CopyOf(fileName);
        std::wstring inner = fileName.substr(kPrefix.size() + kStampLength + kMiddle.size());
        inner.resize(inner.size() - kEnding.size());
        if (copy > 1) inner.resize(inner.size() - (std::to_wstring(copy).size() + 3));  // ") (N"
        fileName = inner + L".ini";
    }
    return fileName;
}

}  // namespace

std::wstring UndoPointName(const LocalTime& at, std::wstring_view appliedProfile, int copy, size_t maxLength) {
    const size_t slash = appliedProfile.find_last_of(L"\\/");
    const std::wstring original =
        OriginalProfile(std::wstring(slash == std::wstring_view::npos ? appliedProfile : appliedProfile.substr(slash + 1)));
    std::wstring_view name = original;
    if (EndsWithIgnoringCase(name, kProfileEnding)) name.remove_suffix(std::wstring_view(kProfileEnding).size());
    wchar_t stamp[32];
    std::swprintf(stamp, 32, L"%04d-%02d-%02d %02d%02d%02d", at.year, at.month, at.day, at.hour, at.minute,
                  at.second);
    const std::wstring copyPart = copy > 1 ? L") (" + std::to_wstring(copy) : std::wstring();
    const size_t fixed = kPrefix.size() + kStampLength + kMiddle.size() + copyPart.size() + kEnding.size();
    const size_t room = maxLength > fixed ? maxLength - fixed : 0;
    std::wstring kept;
    std::copy_if(name.begin(), name.end(), std::back_inserter(kept), KeptInName);
    if (kept.size() > room) {
        kept.resize(room);
        // Never half of a pair of surrogates.
        if (!kept.empty() && kept.back() >= 0xD800 && kept.back() <= 0xDBFF) kept.pop_back();
    }
    return std::wstring(kPrefix) + stamp + std::wstring(kMiddle) + kept + copyPart + std::wstring(kEnding);
}

size_t UndoPointNameLimit(const std::wstring& folder) {
    // As IsProfileNameInFolder takes a name: the path and its NUL within MAX_PATH.
    const size_t room = folder.size() + 1 < MAX_PATH ? MAX_PATH - 1 - folder.size() : 0;
    return std::min(room, kUndoPointNameLimit);
}

std::variant<MadeUndoPoint, std::int32_t> CreateUndoPoint(const std::wstring& folder, const LocalTime& at,
                                                          std::wstring_view appliedProfile, std::string_view bytes,
                                                          UndoRecords& records) {
    const size_t limit = UndoPointNameLimit(folder);
    // Hashed before writing: the record is of the bytes meant, whatever the disk does.
    std::int32_t hashError = 0;
    const std::optional<std::string> digest = Sha256Hex(bytes, &hashError);
    for (int copy = 1; copy <= kCopiesPerSecond; ++copy) {
        std::wstring name = UndoPointName(at, appliedProfile, copy, limit);
        // A folder so deep that not even the fixed part of a name fits.
        if (name.size() > limit) return static_cast<std::int32_t>(ERROR_FILENAME_EXCED_RANGE);
        const std::int32_t rc = WriteNewFile(folder + name, bytes);
        if (rc == ERROR_ALREADY_EXISTS) continue;
        if (rc != 0) return rc;
        MadeUndoPoint made{std::move(name), hashError};
        if (digest) {
            FILETIME now{};
            GetSystemTimeAsFileTime(&now);
            made.recordError = records.Put({FullPathOf(folder + made.name), *digest,
                                            (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime});
        }
        return made;
    }
    return static_cast<std::int32_t>(ERROR_ALREADY_EXISTS);
}

UndoPointTrust TrustOfUndoPoint(const std::wstring& path, std::string_view fileBytes, const UndoRecords& records) {
    const std::optional<UndoRecord> record = records.Get(FullPathOf(path));
    if (record && Sha256Hex(fileBytes) == record->digest) return UndoPointTrust::Recorded;
    return IsUndoPointName(FileNameOf(path)) ? UndoPointTrust::NotRecorded : UndoPointTrust::Profile;
}

bool IsUndoPointName(std::wstring_view name) {
    const size_t fixed = kPrefix.size() + kStampLength + kMiddle.size() + kEnding.size();
    return name.size() >= fixed && name.substr(0, kPrefix.size()) == kPrefix &&
           IsStamp(name.substr(kPrefix.size(), kStampLength)) &&
           name.substr(kPrefix.size() + kStampLength, kMiddle.size()) == kMiddle &&
           EndsWithIgnoringCase(name, kEnding);
}

ProfileListing ListUndoPoints(const std::wstring& folder) {
    ProfileListing listing = ListProfileFiles(folder, kProfileEnding);
    std::erase_if(listing.names, [](const std::wstring& name) { return !IsUndoPointName(name); });
    std::sort(listing.names.begin(), listing.names.end(), [](const std::wstring& a, const std::wstring& b) {
        const std::wstring_view stampA = std::wstring_view(a).substr(kPrefix.size(), kStampLength);
        const std::wstring_view stampB = std::wstring_view(b).substr(kPrefix.size(), kStampLength);
        if (stampA != stampB) return stampA > stampB;
        if (const int copyA = CopyOf(a), copyB = CopyOf(b); copyA != copyB) return copyA > copyB;
        return a > b;
    });
    return listing;
}

std::int32_t PruneUndoPoints(const std::wstring& folder, UndoRecords& records, size_t keep,
                             const std::wstring& spare) {
    const std::wstring here = FullPathOf(folder);
    if (here.empty()) return static_cast<std::int32_t>(GetLastError());
    const std::wstring spared = spare.empty() ? std::wstring() : FullPathOf(folder + spare);
    std::vector<UndoRecord> points;
    for (UndoRecord& record : records.All()) {
        // This folder's points only: another copy of the program keeps its own.
        const size_t slash = record.path.rfind(L'\\');
        if (slash == std::wstring::npos || !SameIgnoringCase(std::wstring_view(record.path).substr(0, slash + 1), here))
            continue;
        points.push_back(std::move(record));
    }
    // Newest first by the record; the spared point first of all.
    std::sort(points.begin(), points.end(), [&](const UndoRecord& a, const UndoRecord& b) {
        const bool spareA = SameIgnoringCase(a.path, spared), spareB = SameIgnoringCase(b.path, spared);
        if (spareA != spareB) return spareA;
        return a.written > b.written;
    });
    std::int32_t first = 0;
    const auto note = [&](std::int32_t rc) {
        if (rc != 0 && first == 0) first = rc;
    };
    size_t kept = 0;
    for (const UndoRecord& point : points) {
        std::string bytes;
        const std::int32_t read = ReadFileBytes(point.path, bytes);
        if (read == ERROR_FILE_NOT_FOUND || read == ERROR_PATH_NOT_FOUND) {
            note(records.Remove(point.path));  // gone: nothing to keep a record of
            continue;
        }
        if (read != 0) {
            note(read);
            continue;
        }
        // A file changed since it was written is no longer the program's:
        // it stays, its record goes.
        if (Sha256Hex(bytes) != point.digest) {
            note(records.Remove(point.path));
            continue;
        }
        if (kept < keep) {
            ++kept;
            continue;
        }
        if (const std::int32_t rc = DeleteProfileFile(point.path); rc != 0) {
            note(rc);
            continue;
        }
        note(records.Remove(point.path));
    }
    return first;
}

}  // namespace varnicle
