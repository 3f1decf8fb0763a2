#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the scope ends.
#include <string>

namespace varnicle::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // With a trailing backslash.
    const std::wstring& Path() const { return path_; }
    // The same path in the system code page.
    std::string PathA() const;

private:
    std::wstring path_;
};

// Every byte of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);

}  // namespace varnicle::test
