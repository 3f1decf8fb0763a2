// Reading a large profile: a profile of this machine's services followed by
// sections for services it lacks, 40,000 sections in all (about 1.5 MB, or
// as many sections as the argument says), read and checked. Prints, beside
// the file's size:
// - the profile layer's reading of it in this process (the file read and
//   parsed, its header found, its services listed, those this machine
//   lacks found);
// - the real program's check of it (varnicle.exe Check=, its report on a
//   pipe), from start to exit, beside the same check of the profile of this
//   machine's services alone (what starting and reading the services cost);
// - the floor, measured in the same rounds: the platform's
//   GetPrivateProfileStringA reading one value (the last section's) of the
//   same file, cold.
// Asserts nothing.
#include "ChildProcess.h"
#include "Timing.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileHeader.h"
#include "profiles/ProfileServices.h"
#include "profiles/ProfileText.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

using namespace varnicle;
using bench::Median;

namespace {

constexpr int kRounds = 3;
constexpr int kDefaultSections = 40000;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Sections for services no machine has, numbered from `first`, in code page 936.
std::string AbsentSections(int first, int count) {
    std::string bytes;
    char line[96];
    for (int i = first; i < first + count; ++i) {
        // "[Bench00001]", a short Chinese description, a start type: ~38 bytes.
        std::snprintf(line, sizeof line, "[Bench%05d]\r\n", i);
        bytes += line;
        bytes += ToProfileBytes(L"描述=基准 " + std::to_wstring(i) + L"\r\n启动状态=手动  \r\n");
    }
    return bytes;
}

// The names of the services a profile names, as the machine's table would give them.
std::vector<std::wstring> NamesOf(const std::vector<ProfileService>& services) {
    std::vector<std::wstring> names;
    for (const ProfileService& service : services) names.push_back(service.name);
    return names;
}

struct Reading {
    size_t services = 0, absent = 0;
};

// What the profile layer does with the file before any service is compared.
Reading ReadAndList(const std::wstring& path, const std::vector<std::wstring>& machine) {
    IniDocument document;
    if (ReadProfileDocument(path, document) != 0 || !IsProfile(document)) throw std::runtime_error("not read");
    return {ServicesOfProfile(document).size(), ServicesNotOnMachine(document, machine).size()};
}

std::string LastValueFloor(const std::string& pathA, const std::string& section) {
    char value[256] = {};
    GetPrivateProfileStringA(section.c_str(), ToProfileBytes(L"启动状态").c_str(), "0", value, sizeof value,
                             pathA.c_str());
    return value;
}

std::string Narrow(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const int sections = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultSections;
        // The program runs from a folder of its own: its profiles are the benchmark's alone.
        const test::TempFolder folder;
        const std::wstring exe = folder.Path() + L"varnicle.exe";
        const std::wstring profiles = folder.Path() + L"Configurations\\";
        CopyFileW((bench::ProgramFolder() + L"varnicle.exe").c_str(), exe.c_str(), FALSE);
        CreateDirectoryW(profiles.c_str(), nullptr);

        // This machine's services, saved by the program itself.
        const bench::RunResult saved = bench::Run(Quoted(exe) + L" Save=machine.ini");
        if (saved.exitCode != 0) throw std::runtime_error("the save of this machine failed");
        const std::string machineBytes = test::ReadFileBytes(profiles + L"machine.ini");
        IniDocument machineDocument;
        ReadProfileDocument(profiles + L"machine.ini", machineDocument);
        const std::vector<std::wstring> machine = NamesOf(ServicesOfProfile(machineDocument));
        const int absent = std::max(0, sections - static_cast<int>(machine.size()));

        std::vector<double> reads, checks, baseChecks, floors;
        size_t fileSize = 0;
        DWORD checkExit = 0, baseExit = 0;
        Reading reading;
        for (int round = 0; round < kRounds; ++round) {
            // A file of its own each round: the platform keeps the last files it read.
            const std::wstring name = L"large" + std::to_wstring(round) + L".ini";
            const std::string bytes = machineBytes + AbsentSections(0, absent);
            test::WriteFileBytes(profiles + name, bytes);
            fileSize = bytes.size();

            char last[16];
            std::snprintf(last, sizeof last, "Bench%05d", absent - 1);
            std::string value;
            floors.push_back(bench::TimeMs([&] { value = LastValueFloor(Narrow(profiles + name), last); }));
            if (value == "0") std::printf("(the floor did not find the last value)\n");
            reads.push_back(bench::TimeMs([&] { reading = ReadAndList(profiles + name, machine); }));
            bench::RunResult run;
            checks.push_back(bench::TimeMs([&] { run = bench::Run(Quoted(exe) + L" Check=" + name); }));
            checkExit = run.exitCode;
            baseChecks.push_back(bench::TimeMs([&] { run = bench::Run(Quoted(exe) + L" Check=machine.ini"); }));
            baseExit = run.exitCode;
        }

        std::printf("profile: %d sections (%zu services listed, %zu not on this machine of %zu), %.2f MB\n",
                    sections, reading.services, reading.absent, machine.size(), fileSize / 1048576.0);
        std::printf("  floor, GetPrivateProfileStringA of its last value, cold: %8.1f ms\n", Median(floors));
        std::printf("  read, parsed and listed in this process:                %8.1f ms\n", Median(reads));
        std::printf("  varnicle.exe Check= of it, start to exit (exit %lu):     %8.1f ms\n", checkExit, Median(checks));
        std::printf("  varnicle.exe Check= of this machine's profile (exit %lu): %8.1f ms\n", baseExit,
                    Median(baseChecks));
        std::printf("  the large profile's own share of the check:            %8.1f ms\n",
                    Median(checks) - Median(baseChecks));
        return 0;
    } catch (const std::exception& failure) {
        std::printf("bench_profile_read failed: %s\n", failure.what());
        return 1;
    }
}
