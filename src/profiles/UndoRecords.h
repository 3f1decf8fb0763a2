#pragma once
// What the program wrote as undo points, kept where only administrators can
// write (the machine's registry), so that a file named like an undo point is
// trusted only when its bytes are the ones the program wrote: a port, so
// that tests keep their records apart or make the store refuse.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnicle {

struct UndoRecord {
    std::wstring path;          // the undo point's full path, as GetFullPathNameW gives it
    std::string digest;         // SHA-256 of its bytes, 64 lower-case hex digits
    std::uint64_t written = 0;  // when it was written (UTC FILETIME): the newest are kept
};

class UndoRecords {
public:
    virtual ~UndoRecords() = default;
    // Records (or records again) the point at record.path; 0 or the system error code.
    virtual std::int32_t Put(const UndoRecord& record) = 0;
    // The record of `path` (compared without regard to case), or nullopt.
    virtual std::optional<UndoRecord> Get(const std::wstring& path) const = 0;
    // Every record; those that cannot be read are left out.
    virtual std::vector<UndoRecord> All() const = 0;
    // 0, also when there was none; else the system error code.
    virtual std::int32_t Remove(const std::wstring& path) = 0;
};

// HKLM\SOFTWARE\Varnicle\UndoPoints: only administrators and the system may
// write there (the key, made by the program, says so itself), and it is the
// same key for a 32-bit and a 64-bit build.
inline constexpr wchar_t kUndoRecordsKey[] = L"SOFTWARE\\Varnicle\\UndoPoints";

// The records under `subKey` of HKEY_LOCAL_MACHINE, one value a point: its
// name is the point's path, its text "sha256=HEX;written=N".
class RegistryUndoRecords final : public UndoRecords {
public:
    explicit RegistryUndoRecords(std::wstring subKey = kUndoRecordsKey) : subKey_(std::move(subKey)) {}
    std::int32_t Put(const UndoRecord& record) override;
    std::optional<UndoRecord> Get(const std::wstring& path) const override;
    std::vector<UndoRecord> All() const override;
    std::int32_t Remove(const std::wstring& path) override;

private:
    std::wstring subKey_;
};

// The program's own store, for the life of the program.
UndoRecords& SystemUndoRecords();

// The text a record keeps, and back (nullopt for a text of another shape).
std::wstring UndoRecordText(const UndoRecord& record);
std::optional<UndoRecord> UndoRecordFromText(std::wstring path, std::wstring_view text);

}  // namespace varnicle
