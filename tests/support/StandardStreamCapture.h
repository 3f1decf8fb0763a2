#pragma once
// A standard handle (output or error) replaced for one scope: by a pipe
// whose bytes can be read back, or by none. And the bytes of a stream decoded as the programs that read one do:
// UTF-8 after its mark, else the console's output code page.
#include <windows.h>

#include <string>

namespace varnicle::test {

class StandardStreamCapture {
public:
    enum class To { Pipe, Nothing };

    StandardStreamCapture(DWORD which, To to) : which_(which), before_(GetStdHandle(which)) {
        if (to == To::Pipe) CreatePipe(&read_, &write_, nullptr, 1 << 20);
        SetStdHandle(which_, write_);
    }
    ~StandardStreamCapture() {
        SetStdHandle(which_, before_);
        if (write_) CloseHandle(write_);
        if (read_) CloseHandle(read_);
    }
    StandardStreamCapture(const StandardStreamCapture&) = delete;
    StandardStreamCapture& operator=(const StandardStreamCapture&) = delete;

    // The bytes written since the last call.
    std::string Written() {
        std::string bytes;
        DWORD available = 0;
        while (read_ && PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (!ReadFile(read_, chunk.data(), available, &got, nullptr)) break;
            bytes.append(chunk.data(), got);
        }
        return bytes;
    }

private:
    DWORD which_;
    HANDLE before_;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

inline std::wstring Decoded(UINT codePage, const std::string& bytes) {
    const int size = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
    return text;
}

// What a reader of the stream gets: UTF-8 after the mark (a file's); without
// a mark, the console's code page, and with no console UTF-8, which is what
// the program writes there.
inline std::wstring DecodedAsReadersDo(const std::string& bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return Decoded(CP_UTF8, bytes.substr(3));
    const UINT console = GetConsoleOutputCP();
    return Decoded(console != 0 ? console : CP_UTF8, bytes);
}

}  // namespace varnicle::test
