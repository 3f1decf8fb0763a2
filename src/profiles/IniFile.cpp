#include "profiles/IniFile.h"

#include "profiles/FileBytes.h"

#include "platform/CodePages.h"
#include "platform/Handles.h"
#include "profiles/IniDocument.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>

namespace varnicle {
namespace {

UniqueFile Open(const std::wstring& path, DWORD access, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return AdoptFile(file);
}

std::int32_t LastError() { return static_cast<std::int32_t>(GetLastError()); }

// The last file read or written, parsed, while its size and time of last
// writing stay what they were: a save appends to one file key by key, and
// an apply reads one file two keys per row.
struct FileStamp {
    ULONGLONG size = 0;
    FILETIME written{};
    bool operator==(const FileStamp& other) const {
        return size == other.size && CompareFileTime(&written, &other.written) == 0;
    }
};

struct CachedDocument {
    std::wstring path;
    FileStamp stamp;
    IniDocument document;
    bool converted = false;  // the file is not the document behind its mark (ProfileFileText)
};

CachedDocument& Cache() {
    static CachedDocument cache;
    return cache;
}

std::optional<FileStamp> StampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return FileStamp{(ULONGLONG{data.nFileSizeHigh} << 32) | data.nFileSizeLow, data.ftLastWriteTime};
}

// Size and time apart: the platform's one call for both also asks the
// volume for its serial number, which costs far more than the file itself.
std::optional<FileStamp> StampOf(HANDLE file) {
    LARGE_INTEGER size{};
    FILETIME written{};
    if (!GetFileSizeEx(file, &size) || !GetFileTime(file, nullptr, nullptr, &written)) return std::nullopt;
    return FileStamp{static_cast<ULONGLONG>(size.QuadPart), written};
}

const IniDocument* Cached(const std::wstring& path, const std::optional<FileStamp>& stamp) {
    const CachedDocument& cache = Cache();
    return stamp && cache.path == path && cache.stamp == *stamp ? &cache.document : nullptr;
}

void Remember(const std::wstring& path, IniDocument document, bool converted,
              const std::optional<FileStamp>& stamp) {
    CachedDocument& cache = Cache();
    cache.path = stamp ? path : std::wstring();
    cache.stamp = stamp.value_or(FileStamp{});
    cache.document = std::move(document);
    cache.converted = converted;
}

// The file's bytes are `prefix` (a byte-order mark, or nothing) and `body`;
// those before `same` are on the disk already and `before` were there.
std::int32_t WriteFrom(HANDLE file, std::string_view prefix, std::string_view body, size_t same, size_t before) {
    // Only what changed is written: a key added at the end of the file (as
    // every save does) appends its line and leaves the rest untouched.
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(same);
    if (!SetFilePointerEx(file, offset, nullptr, FILE_BEGIN)) return LastError();
    for (std::string_view part : {prefix, body}) {
        const size_t skip = std::min(same, part.size());
        same -= skip;
        part.remove_prefix(skip);
        if (part.empty()) continue;
        DWORD written = 0;
        const DWORD count = static_cast<DWORD>(part.size());
        if (!WriteFile(file, part.data(), count, &written, nullptr)) return LastError();
        if (written != count) return ERROR_DISK_FULL;
    }
    if (prefix.size() + body.size() < before && !SetEndOfFile(file)) return LastError();
    return 0;
}

// A value of a UTF-8 document cut where its text in code page 936 would be,
// so that a value reads the same from a file in either encoding.
std::wstring CutAsInCodePage936(std::wstring text) {
    size_t width = 0, at = 0;
    while (at < text.size()) {
        const size_t units =
            IS_HIGH_SURROGATE(text[at]) && at + 1 < text.size() && IS_LOW_SURROGATE(text[at + 1]) ? 2 : 1;
        const size_t bytes =
            text[at] < 0x80 ? 1 : ToCodePage(std::wstring_view(text).substr(at, units), kProfileCodePage).size();
        if (width + bytes > kProfileValueLimit) break;
        width += bytes;
        at += units;
    }
    text.resize(at);
    return text;
}

// The file a ProfileWrite keeps open.
struct HeldFile {
    int writes = 0;  // the ProfileWrites under way
    std::wstring path;
    UniqueFile file;
};

HeldFile& Held() {
    static HeldFile held;
    return held;
}

}  // namespace

std::wstring ReadProfileValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                               std::wstring_view fallback) {
    const IniDocument* document = Cached(path, StampOf(path));
    if (!document) {
        std::string bytes;
        if (ReadFileBytes(path, bytes) != 0) return std::wstring(fallback);
        ProfileFileText text = ProfileTextOfFile(std::move(bytes));
        if (!text.decodable) return std::wstring(fallback);
        Remember(path, IniDocument(std::move(text.bytes), text.charset), text.converted, StampOf(path));
        document = &Cache().document;
    }
    return ProfileValue(*document, section, key, fallback);
}

std::wstring ProfileValue(const IniDocument& document, std::wstring_view section, std::wstring_view key,
                          std::wstring_view fallback) {
    const std::optional<std::string> storedSection = document.Encoded(section), storedKey = document.Encoded(key);
    if (!storedSection || !storedKey) return std::wstring(fallback);
    return ProfileValueText(document.Find(*storedSection, *storedKey), fallback, document.Charset());
}

std::wstring ProfileValueText(const std::optional<std::string>& stored, std::wstring_view fallback,
                              ProfileCharset charset) {
    if (!stored) return std::wstring(fallback);
    if (charset == ProfileCharset::CodePage936)
        return FromProfileBytes(CutToWholeCharacters(*stored, kProfileValueLimit));
    std::wstring text = ProfileTextOf(*stored, charset);
    // Never wider in code page 936 than in UTF-8: only a longer one is cut.
    return stored->size() > kProfileValueLimit ? CutAsInCodePage936(std::move(text)) : text;
}

std::int32_t ReadProfileDocument(const std::wstring& path, IniDocument& document, std::string* fileBytes) {
    std::string bytes;
    if (const std::int32_t rc = ReadFileBytes(path, bytes); rc != 0) return rc;
    if (fileBytes) *fileBytes = bytes;
    ProfileFileText text = ProfileTextOfFile(std::move(bytes));
    if (!text.decodable) return kUndecodableProfile;
    document = IniDocument(std::move(text.bytes), text.charset);
    return 0;
}

std::int32_t WriteProfileValue(const std::wstring& path, std::wstring_view section, std::wstring_view key,
                                std::wstring_view value) {
    HeldFile& held = Held();
    UniqueFile opened;
    if (!held.file || held.path != path) {
        opened = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS);
        if (!opened) return LastError();
    }
    HANDLE file = opened ? opened.get() : held.file.get();
    IniDocument document;
    bool converted = false;
    size_t before = 0;  // the file's size in bytes
    if (const auto stamp = StampOf(file); Cached(path, stamp)) {
        document = std::move(Cache().document);
        converted = Cache().converted;
        before = static_cast<size_t>(stamp->size);
        Cache().path.clear();
    } else {
        std::string bytes;
        if (const std::int32_t rc = ReadAllBytes(file, bytes); rc != 0) return rc;
        before = bytes.size();
        ProfileFileText text = ProfileTextOfFile(std::move(bytes));
        // Written over, what the file held would be lost unread.
        if (!text.decodable) return kUndecodableProfile;
        converted = text.converted;
        document = IniDocument(std::move(text.bytes), text.charset);
    }
    const std::wstring texts[] = {OneLineProfileText(section), OneLineProfileText(key), OneLineProfileText(value)};
    const auto fits936 = [&] {
        return std::all_of(std::begin(texts), std::end(texts), [](const std::wstring& text) {
            return ExactProfileBytes(text, ProfileCharset::CodePage936).has_value();
        });
    };
    // Written as a profile is saved: in code page 936 where it holds every
    // text exactly, else whole in UTF-8. A change of encoding leaves none
    // of the file's old bytes in line with the document's.
    const ProfileCharset was = document.Charset();
    if (was == ProfileCharset::Utf8 && fits936()) {
        if (auto narrowed = document.InCharset(ProfileCharset::CodePage936)) document = std::move(*narrowed);
    } else if (was == ProfileCharset::CodePage936 && !fits936()) {
        auto widened = document.InCharset(ProfileCharset::Utf8);
        if (!widened) return ERROR_NO_UNICODE_TRANSLATION;
        document = std::move(*widened);
    }
    if (document.Charset() != was) converted = true;
    const auto sectionBytes = document.Encoded(texts[0]), keyBytes = document.Encoded(texts[1]),
               valueBytes = document.Encoded(texts[2]);
    if (!sectionBytes || !keyBytes || !valueBytes) return ERROR_NO_UNICODE_TRANSLATION;
    const std::string_view prefix = document.Charset() == ProfileCharset::Utf8 ? kUtf8Mark : "";
    const size_t changed = document.Set(*sectionBytes, *keyBytes, *valueBytes);
    const size_t same = converted ? 0 : prefix.size() + changed;
    if (const std::int32_t rc = WriteFrom(file, prefix, document.Bytes(), same, before); rc != 0) {
        if (!opened) held.file.reset();
        return rc;
    }
    Remember(path, std::move(document), false, StampOf(file));
    if (opened && held.writes > 0) {
        held.path = path;
        held.file = std::move(opened);
    }
    return 0;
}

ProfileWrite::ProfileWrite() noexcept { ++Held().writes; }

ProfileWrite::~ProfileWrite() {
    HeldFile& held = Held();
    if (--held.writes == 0) {
        held.file.reset();
        held.path.clear();
    }
}

}  // namespace varnicle
