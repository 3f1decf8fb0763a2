#pragma once
// Names of profile files.
#include <string>
#include <string_view>

namespace varnicle {

// The name a save from the window uses for the text of the name box: the
// default name when empty, ".ini" appended unless it ends so in any case.
std::wstring SaveNameFor(std::wstring_view typed);
// Whether `name` ends in `ending`, without regard to case.
bool EndsWithIgnoringCase(std::wstring_view name, std::wstring_view ending);
// The part of a path behind its last backslash.
std::wstring FileNameOf(std::wstring_view path);

// Said (in a box, on standard error) for a name refused by IsProfileNameInFolder.
inline constexpr wchar_t kInvalidProfileName[] = L"无效的配置文件名";
// Whether `name`, appended to the profile folder `folder` (ending in a
// backslash), names a file inside that folder (or a folder of it) and
// nothing else: not empty; no drive, absolute or UNC path; no "." or ".."
// and no part the file system would change (ending in a dot or a blank);
// no character Windows forbids in file names (a ':' included, so no stream
// either); no device name (CON, NUL, COM1 and the like, with any
// extension); the whole path within the system's path limit; and no part
// that is, on disk, a junction or a symbolic link (it would lead out of the
// folder). A name refused is never read nor written.
bool IsProfileNameInFolder(std::wstring_view folder, std::wstring_view name);

}  // namespace varnicle
