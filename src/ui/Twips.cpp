#include "ui/Twips.h"

#include "ui/Handles.h"

namespace varnicle::ui {

int ScreenDpi() noexcept {
    WindowDC screen(nullptr);
    const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return dpi > 0 ? dpi : 96;
}

}  // namespace varnicle::ui
