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

}  // namespace varnicle
