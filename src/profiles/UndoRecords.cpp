/*
 * Stores undo point records as registry values: the path is the value's name, and the digest and
 * write time share one text. Put creates the key when needed and writes what UndoRecordText
 * formats. Get and All read with TextOf and parse with UndoRecordFromText, so a value of another
 * type or shape counts as no record. Every operation opens the key for itself with just the access
 * it needs and closes it on return, so the calls share nothing but the key's name.
 */
#include "profiles/UndoRecords.h"

#include "platform/Handles.h"

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <memory>

namespace varnicle {
namespace {

struct KeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;


// The same key from a 32-bit build on a 64-bit system as from a 64-bit one.
constexpr REGSAM kView = KEY_WOW64_64KEY;

// Made with its own access list, whatever its parent holds: the system and
// administrators change it, users read it.
constexpr wchar_t kKeyAccess[] = L"D:P(A;CI;KA;;;SY)(A;CI;KA;;;BA)(A;CI;KR;;;BU)";

// `key` is set only on success. The code is handed back unchanged because Remove must tell a
// missing key from other failures.
std::int32_t OpenKey(const std::wstring& subKey, REGSAM access, UniqueKey& key) {
    HKEY opened = nullptr;
    const LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, access | kView, &opened);
    if (rc != ERROR_SUCCESS) return static_cast<std::int32_t>(rc);
    key.reset(opened);
    return 0;
}

// Creates the key or opens the one already there, with the right to set values only; reading goes
// through OpenKey.
std::int32_t CreateKey(const std::wstring& subKey, UniqueKey& key) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kKeyAccess, SDDL_REVISION_1, &descriptor, nullptr))
        return static_cast<std::int32_t>(GetLastError());
    // The conversion allocates the descriptor, and `attributes` only points to it, so it must stay
    // alive until RegCreateKeyExW has returned.
    const UniqueLocal owner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HKEY created = nullptr;
    const LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE | kView,
                                       &attributes, &created, nullptr);
    if (rc != ERROR_SUCCESS) return static_cast<std::int32_t>(rc);
    key.reset(created);
    return 0;
}

// Asks for the size first, then for the data. A value that grows between the two calls no longer
// fits, fails the second and reads as nullopt.
std::optional<std::wstring> TextOf(HKEY key, const std::wstring& name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::nullopt;
    // One character more than the stored size, since registry text may lack its terminator or have
    // an odd byte count: 10 bytes give 6 characters, 12 bytes of room.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return std::nullopt;
    // `size` now holds the bytes really read. Terminators stored with the text are stripped, or
    // they would fail the digit check in UndoRecordFromText.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

bool IsHexDigest(std::wstring_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](wchar_t c) {
               return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f');
           });
}

}  // namespace

// Order and spelling are exactly what UndoRecordFromText demands; change both together, or records
// already stored stop being read.
std::wstring UndoRecordText(const UndoRecord& record) {
    return L"sha256=" + std::wstring(record.digest.begin(), record.digest.end()) +
           L";written=" + std::to_wstring(record.written);
}

// Consumes the text from the front, piece by piece; nothing may come before, between or after the
// expected parts.
std::optional<UndoRecord> UndoRecordFromText(std::wstring path, std::wstring_view text) {
    constexpr std::wstring_view digestKey = L"sha256=", writtenKey = L";written=";
    if (!text.starts_with(digestKey)) return std::nullopt;
    text.remove_prefix(digestKey.size());
    // A shorter text gives a shorter view here, which IsHexDigest refuses by its length.
    const std::wstring_view digest = text.substr(0, 64);
    if (!IsHexDigest(digest)) return std::nullopt;
    text.remove_prefix(digest.size());
    if (!text.starts_with(writtenKey)) return std::nullopt;
    text.remove_prefix(writtenKey.size());
    // The largest 64-bit number has 20 digits, so every time that UndoRecordText prints fits.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::uint64_t written = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        written = written * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    // Narrowing the digest to char loses nothing: IsHexDigest let only ASCII digits and letters
    // through.
    return UndoRecord{std::move(path), std::string(digest.begin(), digest.end()), written};
}

std::int32_t RegistryUndoRecords::Put(const UndoRecord& record) {
    UniqueKey key;
    if (const std::int32_t rc = CreateKey(subKey_, key); rc != 0) return rc;
    const std::wstring text = UndoRecordText(record);
    // The size is in bytes and includes the terminator: with an 18-digit time the text has 98
    // characters, so 198 bytes are written. A value of the same name is overwritten.
    return static_cast<std::int32_t>(RegSetValueExW(key.get(), record.path.c_str(), 0, REG_SZ,
                                                    reinterpret_cast<const BYTE*>(text.c_str()),
                                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
}

// The record carries `path` as the caller spelled it, which may differ in case from the stored
// name.
std::optional<UndoRecord> RegistryUndoRecords::Get(const std::wstring& path) const {
    UniqueKey key;
    if (OpenKey(subKey_, KEY_QUERY_VALUE, key) != 0) return std::nullopt;
    const std::optional<std::wstring> text = TextOf(key.get(), path);
    if (!text) return std::nullopt;
    return UndoRecordFromText(path, *text);
}

std::vector<UndoRecord> RegistryUndoRecords::All() const {
    std::vector<UndoRecord> records;
    UniqueKey key;
    if (OpenKey(subKey_, KEY_QUERY_VALUE, key) != 0) return records;
    // Value names are paths: at most the registry's limit of 16,383 characters.
    std::wstring name(16384, L'\0');
    for (DWORD index = 0;; ++index) {
        // Set anew on each pass: the call takes the buffer's room in it and returns the name's
        // length without the terminator, so a short name would otherwise shrink the room for the
        // next.
        DWORD length = static_cast<DWORD>(name.size());
        const LSTATUS rc = RegEnumValueW(key.get(), index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) continue;
        const std::wstring path = name.substr(0, length);
        if (const std::optional<std::wstring> text = TextOf(key.get(), path))
            if (auto record = UndoRecordFromText(path, *text)) records.push_back(std::move(*record));
    }
    return records;
}

std::int32_t RegistryUndoRecords::Remove(const std::wstring& path) {
    UniqueKey key;
    if (const std::int32_t rc = OpenKey(subKey_, KEY_SET_VALUE, key); rc != 0)
        return rc == ERROR_FILE_NOT_FOUND ? 0 : rc;
    // A missing value counts as removed, just as a missing key does above.
    const LSTATUS rc = RegDeleteValueW(key.get(), path.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? 0 : static_cast<std::int32_t>(rc);
}

UndoRecords& SystemUndoRecords() {
    // Built on the first call, and only once even when several threads make it together.
    static RegistryUndoRecords records;
    return records;
}

}  // namespace varnicle
