#pragma once
// Undo point records in a key of the machine's registry of their own,
// removed with everything in it when the scope ends: the real store, apart
// from the program's and from other tests'.
#include "profiles/UndoRecords.h"

#include <windows.h>

#include <string>

namespace varnicle::test {

class ScratchUndoRecords {
public:
    ScratchUndoRecords()
        : subKey_(L"SOFTWARE\\Varnicle\\Tests\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter_++)),
          records_(subKey_ + L"\\UndoPoints") {}
    ~ScratchUndoRecords() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, subKey_.c_str()); }
    ScratchUndoRecords(const ScratchUndoRecords&) = delete;
    ScratchUndoRecords& operator=(const ScratchUndoRecords&) = delete;

    UndoRecords& Records() { return records_; }

private:
    static inline int counter_ = 0;
    std::wstring subKey_;
    RegistryUndoRecords records_;
};

}  // namespace varnicle::test
