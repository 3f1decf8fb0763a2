#pragma once
// A report saved as a text file: its name and its bytes.
#include <string>
#include <string_view>

namespace varnicle {

// UTF-8 with a byte-order mark, every line ended by CR LF (a lone CR or LF
// becomes CR LF), so that any editor of the system reads it as it was shown.
std::string ReportFileBytes(std::wstring_view report);

// The name a save of the report offers for the profile at `profilePath` (a
// path or a bare name): its file name without ".ini" and without the
// characters file names may not hold, then "-报告.txt", or "-预览报告.txt"
// for a preview; "报告.txt" (or "预览报告.txt") when nothing of it is left.
std::wstring ReportFileName(std::wstring_view profilePath, bool preview);

}  // namespace varnicle
