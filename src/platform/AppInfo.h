#pragma once
// The program's names, defined once.
namespace varnicle {

inline constexpr wchar_t kAppTitle[] = L"Varnicle";
// The maker's web log and address shown in the main window's caption.
inline constexpr wchar_t kMakerBlogName[] = L"Varnicle 开发日志";
inline constexpr wchar_t kMakerWebAddress[] = L"https://example.org/varnicle";

}  // namespace varnicle
