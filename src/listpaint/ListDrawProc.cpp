#include "listpaint/ListBackColor.h"
#include "platform/Handles.h"

namespace varnicle {
namespace {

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

}  // namespace

// Every request paints the whole item, whatever it asks for.
bool ListDrawProc(const DRAWITEMSTRUCT& item, const ColorScheme& colors) {
    const std::wstring text = ItemText(item.hwndItem, item.itemID);
    const bool highlighted = (item.itemState & (ODS_SELECTED | ODS_FOCUS)) != 0;
    const auto back = highlighted ? static_cast<COLORREF>(colors.ColorSlot(kSlotHighlightBack)) : colors.ItemBackColor(text);
    const auto fore = highlighted ? static_cast<COLORREF>(colors.ColorSlot(kSlotHighlightText)) : colors.ItemTextColor(text);
    HDC dc = item.hDC;
    const RECT rect = item.rcItem;
    const UniqueBrush brush(CreateSolidBrush(back));
    FillRect(dc, &rect, brush.get());
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, back);
    SetTextColor(dc, fore);
    TextOutW(dc, rect.left, rect.top, text.c_str(), static_cast<int>(text.size()));
    if (highlighted) DrawFocusRect(dc, &rect);
    return true;
}

}  // namespace varnicle
