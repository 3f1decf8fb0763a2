#pragma once
// Access keys in captions: "启动服务(&S)" shows S underlined, and Alt+S (in a
// menu the bare S) chooses it. "&&" is a literal ampersand.
#include <string>

namespace varnicle::ui {

// The caption with "(&X)" appended: the form Chinese captions take, which
// leaves the caption's own text as it was.
inline std::wstring WithAccessKey(const std::wstring& caption, wchar_t key) {
    return caption + L"(&" + key + L")";
}

// The access key of a caption, upper case; 0 when it has none.
inline wchar_t AccessKeyOf(const std::wstring& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != L'&') continue;
        if (caption[i + 1] != L'&') {
            const wchar_t key = caption[i + 1];
            return key >= L'a' && key <= L'z' ? static_cast<wchar_t>(key - L'a' + L'A') : key;
        }
        ++i;  // "&&": a literal ampersand
    }
    return 0;
}

}  // namespace varnicle::ui
