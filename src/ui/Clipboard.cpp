/*
 * Copies Unicode text to and from the system clipboard. Both functions hold it open through an
 * OpenedClipboard, whose destructor closes it on every return path. SetClipboardText fills its
 * memory block before opening, so a failed allocation leaves the old content in place.
 */
#include "ui/Clipboard.h"

#include <cstring>
#include <memory>

namespace varnicle::ui {
namespace {

// The clipboard held open for one scope.
class OpenedClipboard {
public:
    explicit OpenedClipboard(HWND owner) noexcept : open_(OpenClipboard(owner) != FALSE) {}
    ~OpenedClipboard() {
        if (open_) CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

struct GlobalFreer {
    void operator()(HGLOBAL memory) const noexcept { GlobalFree(memory); }
};
using UniqueGlobal = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalFreer>;

}  // namespace

bool SetClipboardText(HWND owner, const std::wstring& text) {
    // The terminating null is counted too: "abc" takes (3 + 1) * 2 = 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData requires movable memory, hence the lock around the copy.
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    void* target = GlobalLock(memory.get());
    if (!target) return false;
    std::memcpy(target, text.c_str(), bytes);
    GlobalUnlock(memory.get());
    const OpenedClipboard clipboard(owner);
    if (!clipboard || !EmptyClipboard()) return false;
    // The clipboard owns the memory once it has taken it.
    if (!SetClipboardData(CF_UNICODETEXT, memory.get())) return false;
    // Up to here a failing return frees the block through GlobalFreer; from now on freeing it
    // would pull it from under the clipboard.
    memory.release();
    return true;
}

std::wstring ClipboardText(HWND owner) {
    const OpenedClipboard clipboard(owner);
    if (!clipboard) return {};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data) return {};
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (!text) return {};
    // Copied while the clipboard is still open, since the handle belongs to the clipboard and not
    // to this function.
    std::wstring copy(text);
    GlobalUnlock(data);
    return copy;
}

}  // namespace varnicle::ui
