#pragma once
// What a save that was written says beside it: the services it left out and
// why, and the encoding it took where that is not code page 936.
#include "profiles/ProfileBuilder.h"

#include <string>
#include <vector>

namespace varnicle {

// The heading of the services deleted while the save read them, which it
// leaves out: their start type is no longer there to save.
inline constexpr wchar_t kDeletedWhileReadHeading[] = L"读取时服务已删除, 未保存: ";

// The notice of a save written to `path` from `profile`: a line saying that
// it is in UTF-8 and naming the first text code page 936 cannot hold, then
// the services deleted while it read (`deleted`) and those whose names no
// profile can hold, each list under its heading. Empty when there is
// nothing to say.
std::wstring ProfileSaveNotes(const std::wstring& path, const ProfileBuilder& profile,
                              const std::vector<std::wstring>& deleted);

}  // namespace varnicle
