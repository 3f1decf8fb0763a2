/*
 * Converts between a FontSpec's points and GDI's pixel heights at a given DPI, and measures a
 * font's line.
 */
#include "ui/Font.h"

#include <cmath>

namespace varnicle::ui {

UniqueFont CreateFontFor(const FontSpec& spec, int dpi) {
    LOGFONTW lf{};
    // A negative height means character height without internal leading: 9 points at 96 DPI give
    // -12.
    lf.lfHeight = -static_cast<LONG>(std::lround(spec.size * static_cast<float>(dpi) / 72.0f));
    lf.lfWeight = spec.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = spec.italic ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // Copies at most 31 characters; the zeroed struct supplies the terminator.
    spec.face.copy(lf.lfFaceName, LF_FACESIZE - 1);
    return UniqueFont(CreateFontIndirectW(&lf));
}

FontSpec SystemMessageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
        return FontSpec{L"Tahoma", 8.0f, false, false};
    }
    const LOGFONTW& lf = metrics.lfMessageFont;
    // Reverses CreateFontFor's formula, so dpi must match the metrics: -12 at 96 gives 9.
    const float points = static_cast<float>(std::abs(lf.lfHeight)) * 72.0f / static_cast<float>(dpi);
    return FontSpec{lf.lfFaceName, std::round(points), lf.lfWeight >= FW_BOLD, lf.lfItalic != 0};
}

int LineHeightPixels(HFONT font) {
    WindowDC screen(nullptr);
    SelectedObject select(screen.get(), font);
    TEXTMETRICW tm{};
    GetTextMetricsW(screen.get(), &tm);
    return tm.tmHeight;
}

}  // namespace varnicle::ui
