#include "ui/KeyboardNavigation.h"

#include <algorithm>

#include "ui/AccessKeys.h"
#include "ui/Button.h"
#include "ui/Frame.h"
#include "ui/Label.h"

namespace varnicle::ui {
namespace {

constexpr int kShift = 1, kAlt = 4;
// Controls whose tops lie closer than this stand on one line of the order
// (a label beside its box, a button beside a box a few twips higher).
constexpr int kLineTwips = 150;

std::vector<HWND> Descendants(HWND root) {
    std::vector<HWND> windows;
    EnumChildWindows(
        root,
        [](HWND window, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Shown, and taking input: the window and every container up to the form enabled.
bool Usable(HWND root, HWND window) {
    if (!IsWindowVisible(window)) return false;
    for (HWND w = window; w && w != root; w = GetParent(w))
        if (!IsWindowEnabled(w)) return false;
    return true;
}

// Whether another control lies over the middle of the window (the search
// panel over the buttons of the lower panel, the settings frame over the
// report's close button). A middle outside the form (a table scrolled
// sideways) counts as free.
bool Covered(HWND root, HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    const POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    RECT client{};
    GetClientRect(root, &client);
    POINT inRoot = middle;
    ScreenToClient(root, &inRoot);
    if (!PtInRect(&client, inRoot)) return false;
    HWND hit = root;
    for (;;) {
        POINT local = middle;
        ScreenToClient(hit, &local);
        HWND child = ChildWindowFromPointEx(hit, local, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == hit) break;
        hit = child;
        if (hit == window) return false;
    }
    return !(hit == window || IsChild(window, hit));
}

bool Contains(HWND window, HWND focus) { return focus && (window == focus || IsChild(window, focus)); }

RECT ScreenPlace(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    return place;
}

// The caption's access key of a control that has one to act on: a button,
// a label that shows access keys, a frame.
wchar_t ControlKey(const Control& control) {
    const bool label = dynamic_cast<const Label*>(&control) &&
                       !(GetWindowLongPtrW(control.Handle(), GWL_STYLE) & SS_NOPREFIX);
    if (!label && !dynamic_cast<const Button*>(&control) && !dynamic_cast<const Frame*>(&control)) return 0;
    return AccessKeyOf(control.Text());
}

}  // namespace

void KeyboardNavigation::AddGroup(std::vector<const Control*> members) {
    std::erase(members, nullptr);
    if (!members.empty()) groups_.push_back(Group{std::move(members), nullptr});
}

void KeyboardNavigation::FocusTaken(const Control& control) {
    // The form gives the focus back to it when it is active again (Form.cpp,
    // which reads the same property).
    if (form_.Handle() && control.Handle()) SetPropW(form_.Handle(), L"VarnicleFocusBefore", control.Handle());
    for (Group& group : groups_)
        if (std::find(group.members.begin(), group.members.end(), &control) != group.members.end()) group.last = &control;
}

bool KeyboardNavigation::Perform(int keyCode, int shift) {
    if (keyCode == VK_TAB && (shift == 0 || shift == kShift)) return MoveFocus(shift == kShift);
    const bool letterOrDigit = (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9');
    if (letterOrDigit && shift == kAlt) return AccessKey(static_cast<wchar_t>(keyCode));
    return false;
}

std::vector<KeyboardNavigation::Stop> KeyboardNavigation::OrderedStops() const {
    const HWND root = form_.Handle();
    std::vector<Stop> stops;
    if (!root) return stops;
    const auto inGroup = [this](const Control* control) {
        return std::any_of(groups_.begin(), groups_.end(), [control](const Group& group) {
            return std::find(group.members.begin(), group.members.end(), control) != group.members.end();
        });
    };
    for (HWND window : Descendants(root)) {
        const Control* control = Control::FromHandle(window);
        if (!control || inGroup(control)) continue;
        if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP) || !Usable(root, window) || Covered(root, window))
            continue;
        stops.push_back({window, ScreenPlace(window), nullptr});
    }
    for (const Group& group : groups_) {
        const auto usable = [root](const Control* member) { return member->Handle() && Usable(root, member->Handle()); };
        const Control* target = group.last && usable(group.last) ? group.last : nullptr;
        if (!target) {
            const auto first = std::find_if(group.members.begin(), group.members.end(), usable);
            if (first == group.members.end()) continue;
            target = *first;
        }
        // In the order where its first member stands.
        stops.push_back({target->Handle(), ScreenPlace(group.members.front()->Handle()), &group});
    }
    Sort(stops);
    return stops;
}

void KeyboardNavigation::Sort(std::vector<Stop>& stops) const {
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Stop& a, const Stop& b) { return a.place.top < b.place.top; });
    const int line = MulDiv(kLineTwips, form_.Dpi(), kTwipsPerInch);
    for (auto start = stops.begin(); start != stops.end();) {
        auto end = std::find_if(start, stops.end(),
                                [&](const Stop& stop) { return stop.place.top - start->place.top >= line; });
        std::stable_sort(start, end, [](const Stop& a, const Stop& b) { return a.place.left < b.place.left; });
        start = end;
    }
}

namespace {

void FocusStop(HWND target) {
    SetFocus(target);
    // A one-line text box tabbed into offers its whole text, as in a dialog.
    wchar_t className[16] = {};
    if (GetClassNameW(target, className, 16) && lstrcmpiW(className, L"Edit") == 0 &&
        !(GetWindowLongPtrW(target, GWL_STYLE) & ES_MULTILINE))
        SendMessageW(target, EM_SETSEL, 0, -1);
}

}  // namespace

bool KeyboardNavigation::MoveFocus(bool backwards) const {
    const std::vector<Stop> stops = OrderedStops();
    if (stops.empty()) return false;
    const HWND focus = GetFocus();
    const auto holdsFocus = [focus](const Stop& stop) {
        if (!stop.group) return Contains(stop.target, focus);
        return std::any_of(stop.group->members.begin(), stop.group->members.end(),
                           [focus](const Control* member) { return Contains(member->Handle(), focus); });
    };
    const auto current = std::find_if(stops.begin(), stops.end(), holdsFocus);
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    std::ptrdiff_t next = backwards ? n - 1 : 0;
    if (current != stops.end()) next = ((current - stops.begin()) + (backwards ? n - 1 : 1)) % n;
    FocusStop(stops[static_cast<size_t>(next)].target);
    return true;
}

bool KeyboardNavigation::FocusFirstAfter(const RECT* place, HWND within) const {
    std::vector<Stop> stops = OrderedStops();
    if (within) std::erase_if(stops, [within](const Stop& stop) { return !IsChild(within, stop.target); });
    if (place) {
        // The place itself joins the order; the stop that follows it is the one.
        stops.push_back({nullptr, *place, nullptr});
        Sort(stops);
        const auto self = std::find_if(stops.begin(), stops.end(), [](const Stop& stop) { return !stop.target; });
        std::rotate(stops.begin(), self + 1, stops.end());
        stops.pop_back();
    }
    if (stops.empty()) return false;
    FocusStop(stops.front().target);
    return true;
}

bool KeyboardNavigation::AccessKey(wchar_t key) const {
    const HWND root = form_.Handle();
    if (!root) return false;
    for (HWND window : Descendants(root)) {
        const Control* control = Control::FromHandle(window);
        if (!control || ControlKey(*control) != key || !Usable(root, window) || Covered(root, window)) continue;
        if (dynamic_cast<const Button*>(control)) {
            // As a click: the button takes the focus and fires its Click.
            SendMessageW(window, BM_CLICK, 0, 0);
            return true;
        }
        if (dynamic_cast<const Frame*>(control)) return FocusFirstAfter(nullptr, window);
        const RECT place = ScreenPlace(window);
        return FocusFirstAfter(&place, nullptr);  // a label names the control after it
    }
    return false;
}

}  // namespace varnicle::ui
