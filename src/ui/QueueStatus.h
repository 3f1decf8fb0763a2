#pragma once
// Whether the calling thread's queue holds anything to serve (input, posted
// or sent messages, timers, paints). Far cheaper than an empty pass of
// PeekMessage, which under Wine also yields the processor.
#include <windows.h>

namespace varnicle::ui {

inline bool MessagesWaiting() noexcept { return HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0; }

}  // namespace varnicle::ui
