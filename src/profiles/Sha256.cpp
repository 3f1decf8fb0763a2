/*
 * Computes a SHA-256 digest through CNG and spells it in hex. The calls depend on each other in
 * order: open the algorithm, create the hash, feed the bytes, finish, then format. Any failing
 * step leaves through one lambda that reports a Win32 code, while the owners release whatever was
 * opened by then.
 */
#include "profiles/Sha256.h"

#include <windows.h>

#include <bcrypt.h>
#include <winternl.h>

#include <array>
#include <memory>

namespace varnicle {
namespace {

struct AlgorithmCloser {
    void operator()(BCRYPT_ALG_HANDLE handle) const noexcept { BCryptCloseAlgorithmProvider(handle, 0); }
};
struct HashDestroyer {
    void operator()(BCRYPT_HASH_HANDLE handle) const noexcept { BCryptDestroyHash(handle); }
};
using UniqueAlgorithm = std::unique_ptr<void, AlgorithmCloser>;
using UniqueHash = std::unique_ptr<void, HashDestroyer>;

// The Win32 code an NTSTATUS stands for, as the rest of the program says failures.
std::int32_t CodeOf(NTSTATUS status) {
    const ULONG code = RtlNtStatusToDosError(status);
    // A failure whose translation is 0 would read as success to a caller testing for nonzero, so
    // it becomes a general failure.
    return code == 0 ? static_cast<std::int32_t>(ERROR_GEN_FAILURE) : static_cast<std::int32_t>(code);
}

}  // namespace

std::optional<std::string> Sha256Hex(std::string_view bytes, std::int32_t* error) {
    // Writes `error` on failure only; after a success it holds what the caller put there.
    const auto fail = [&](NTSTATUS status) -> std::optional<std::string> {
        if (error) *error = CodeOf(status);
        return std::nullopt;
    };
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (const NTSTATUS status = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        !BCRYPT_SUCCESS(status))
        return fail(status);
    const UniqueAlgorithm algorithmOwner(algorithm);
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (const NTSTATUS status = BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0); !BCRYPT_SUCCESS(status))
        return fail(status);
    // Declared after the algorithm's owner and so destroyed before it: the hash goes first, then
    // its provider.
    const UniqueHash hashOwner(hash);
    // Fed in pieces a ULONG can count.
    constexpr size_t kPiece = 1u << 30;
    // The last piece is shorter, as substr stops at the end. Empty input skips the loop and still
    // gets a digest, that of no bytes.
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const std::string_view piece = bytes.substr(at, kPiece);
        if (const NTSTATUS status =
                BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data())),
                               static_cast<ULONG>(piece.size()), 0);
            !BCRYPT_SUCCESS(status))
            return fail(status);
    }
    std::array<UCHAR, 32> digest{};
    if (const NTSTATUS status = BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
        !BCRYPT_SUCCESS(status))
        return fail(status);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const UCHAR b : digest) {
        // High half first: 0xA7 becomes "a7", and 32 bytes give 64 digits.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

}  // namespace varnicle
