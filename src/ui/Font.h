#pragma once
// A font as a form program describes it: face, point size, bold, italic.
#include <windows.h>

#include <string>

#include "platform/Handles.h"

namespace varnicle::ui {

struct FontSpec {
    std::wstring face;
    float size = 9.0f;  // points
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

UniqueFont CreateFontFor(const FontSpec& spec, int dpi);

// The system's message font, the default of every form.
FontSpec SystemMessageFont(int dpi);

// Height in pixels of one text line (tmHeight) in the given font.
int LineHeightPixels(HFONT font);

}  // namespace varnicle::ui
