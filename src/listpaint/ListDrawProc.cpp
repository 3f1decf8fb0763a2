#include "listpaint/ListBackColor.h"
#include "platform/Handles.h"

#include <mutex>
#include <unordered_map>

namespace varnicle {
namespace {

// Where the painter finds the procedure it replaced, per frame. Kept in the
// process: every message the frame receives looks it up (a list box being
// emptied sends one per row), and under Wine a window property is a round
// trip to the server.
class OldProcedures {
public:
    static OldProcedures& Instance() {
        static OldProcedures table;
        return table;
    }
    void Set(HWND frame, WNDPROC previous) {
        const std::lock_guard lock(mutex_);
        table_[frame] = previous;
    }
    void Remove(HWND frame) {
        const std::lock_guard lock(mutex_);
        table_.erase(frame);
    }
    WNDPROC Find(HWND frame) const {
        const std::lock_guard lock(mutex_);
        const auto found = table_.find(frame);
        return found == table_.end() ? nullptr : found->second;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_map<HWND, WNDPROC> table_;
};

COLORREF Slot(std::int32_t index) { return static_cast<COLORREF>(ColorSlot(index, -1)); }

// The item's whole text; the empty text for no item (an empty list with the focus).
std::wstring ItemText(HWND list, UINT item) {
    if (item == static_cast<UINT>(-1)) return {};
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, item, 0);
    if (length == LB_ERR || length <= 0) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

// Every request paints the whole item, whatever it asks for: a marked or
// focused item in the highlight colours with a focus rectangle, any other
// in the colours its text and the colouring mode give.
void PaintItem(const DRAWITEMSTRUCT& item) {
    const std::wstring text = ItemText(item.hwndItem, item.itemID);
    const bool highlighted = (item.itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    const COLORREF back = highlighted ? Slot(kSlotHighlightBack) : ItemBackColor(text);
    const COLORREF fore = highlighted ? Slot(kSlotHighlightText) : ItemTextColor(text);
    HDC dc = item.hDC;
    const RECT rect = item.rcItem;
    const UniqueBrush brush(CreateSolidBrush(back));
    FillRect(dc, &rect, brush.get());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, back);
    SetTextColor(dc, fore);
    TextOutW(dc, rect.left, rect.top, text.c_str(), static_cast<int>(text.size()));
    if (highlighted) DrawFocusRect(dc, &rect);
}

}  // namespace

LRESULT CALLBACK ListDrawProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DRAWITEM && lParam != 0) {
        // A copy: the record belongs to the sender.
        const DRAWITEMSTRUCT item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_LISTBOX) {
            PaintItem(item);
            return 0;
        }
    }
    const WNDPROC previous = OldProcedures::Instance().Find(hWnd);
    const LRESULT result = previous ? CallWindowProcW(previous, hWnd, msg, wParam, lParam)
                                    : DefWindowProcW(hWnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) OldProcedures::Instance().Remove(hWnd);
    return result;
}

WNDPROC InstallListDrawProc(HWND frame) {
    if (!frame) return nullptr;
    // Installed already: replacing ourselves would make the painter its own predecessor.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(frame, GWLP_WNDPROC)) == &ListDrawProc) {
        return OldProcedures::Instance().Find(frame);
    }
    const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(frame, GWLP_WNDPROC));
    OldProcedures::Instance().Set(frame, previous);
    SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListDrawProc));
    // Rows painted before are painted again in the slots' colours.
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return previous;
}

void RestoreFrameProc(HWND frame, WNDPROC previous) {
    if (!frame || !previous) return;
    SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    OldProcedures::Instance().Remove(frame);
}

}  // namespace varnicle
