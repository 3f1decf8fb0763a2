#include "platform/StandardStreams.h"

#include "platform/CodePages.h"

#include <atomic>
#include <string>

namespace varnicle {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The stream each standard handle last started with a mark: a handle put
// in its place (SetStdHandle) is a new stream.
std::atomic<HANDLE> g_markedOutput{nullptr};
std::atomic<HANDLE> g_markedError{nullptr};

// Whether the mark goes before this write: a file only when it is written
// from its start (not one appended to, nor the second of two streams that
// share it, as `> log 2>&1` makes them); any other stream at its first write.
bool StartsStream(DWORD which, HANDLE out) {
    if (GetFileType(out) == FILE_TYPE_DISK) {
        LARGE_INTEGER position{};
        if (SetFilePointerEx(out, LARGE_INTEGER{}, &position, FILE_CURRENT)) return position.QuadPart == 0;
    }
    std::atomic<HANDLE>& marked = which == STD_ERROR_HANDLE ? g_markedError : g_markedOutput;
    return marked.exchange(out) != out;
}

}  // namespace

StreamForm ChooseStreamForm(bool toConsole, UINT consoleOutputCodePage) {
    if (toConsole) return {.console = true};
    if (consoleOutputCodePage != 0) return {.codePage = consoleOutputCodePage};
    return {.codePage = CP_UTF8, .byteOrderMark = true};
}

bool WriteToStandardHandle(DWORD which, const std::wstring& text) {
    HANDLE out = GetStdHandle(which);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    const StreamForm form = ChooseStreamForm(GetConsoleMode(out, &mode) != 0, GetConsoleOutputCP());
    if (form.console) {
        DWORD written = 0;
        return WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
    }
    std::string bytes = ToCodePage(text, form.codePage);
    if (form.byteOrderMark && StartsStream(which, out)) bytes.insert(0, kUtf8Mark);
    DWORD written = 0;
    return WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
           written == bytes.size();
}

}  // namespace varnicle
