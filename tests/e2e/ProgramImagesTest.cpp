// The two built executables as Windows loads them: varnicle.exe a GUI
// program that asks for the highest rights the user has, its companion
// varnicle.com a console program (a prompt and PowerShell wait for it) that
// runs with its caller's rights; both told of the Windows versions through
// 10 and 11 and aware of long paths. Read from the files beside this test.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::wstring BuiltProgram(const wchar_t* name) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder = self;
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder + name;
}

std::vector<unsigned char> Bytes(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

template <class T>
T At(const std::vector<unsigned char>& bytes, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The subsystem field of the optional header, from the header bytes as the
// format lays them out; 0 when the file is no PE image.
std::uint16_t Subsystem(const std::vector<unsigned char>& image) {
    if (At<std::uint16_t>(image, 0) != 0x5A4D) return 0;  // "MZ"
    const auto pe = At<std::uint32_t>(image, 0x3C);
    if (At<std::uint32_t>(image, pe) != 0x00004550) return 0;  // "PE\0\0"
    const size_t optional = pe + 4 + 20;                       // behind the file header
    const auto magic = At<std::uint16_t>(image, optional);
    if (magic != 0x10B && magic != 0x20B) return 0;  // PE32, PE32+
    return At<std::uint16_t>(image, optional + 68);  // the same place in both
}

// The manifest the loader reads (resource 1 of type RT_MANIFEST).
std::string Manifest(const std::wstring& path) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return "<cannot load: " + std::to_string(GetLastError()) + ">";
    std::string text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, found))
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
    FreeLibrary(module);
    return text;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(ProgramImages, TheCompanionIsAConsoleProgramAndTheWindowStaysAGuiOne) {
    const auto exe = Bytes(BuiltProgram(L"varnicle.exe"));
    const auto com = Bytes(BuiltProgram(L"varnicle.com"));
    ASSERT_FALSE(exe.empty());
    ASSERT_FALSE(com.empty());
    EXPECT_EQ(Subsystem(exe), IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(Subsystem(com), IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

// Both manifests: the rights, the Windows versions, no claim of long paths
// (names are refused beyond 260 characters) and an identity that fits a
// 32-bit build as well as a 64-bit one.
TEST(ProgramImages, RightsVersionsPathsAndArchitectureInBothManifests) {
    struct Case {
        const wchar_t* program;
        const char* level;
    };
    for (const Case c : {Case{L"varnicle.exe", "highestAvailable"}, Case{L"varnicle.com", "asInvoker"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.program)));
        const std::string manifest = Manifest(BuiltProgram(c.program));
        EXPECT_EQ(Count(manifest, "<requestedExecutionLevel "), 1u) << manifest;
        EXPECT_NE(manifest.find(std::string("level=\"") + c.level + "\""), std::string::npos) << manifest;
        EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
        for (const char* windows : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}",    // Vista
                                    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // 7
                                    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // 8
                                    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // 8.1
                                    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})  // 10 and 11
            EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + windows + "\"/>"), std::string::npos) << windows;
        EXPECT_EQ(manifest.find("longPathAware"), std::string::npos) << manifest;
        const size_t identity = manifest.find("<assemblyIdentity ");
        ASSERT_NE(identity, std::string::npos) << manifest;
        const std::string own = manifest.substr(identity, manifest.find("/>", identity) - identity);
        EXPECT_NE(own.find("processorArchitecture=\"*\""), std::string::npos) << own;
        // What the window needs, the same in both: it shows when the
        // companion runs without a command line.
        EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
        EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    }
}
