#pragma once
// A profile folder this user may not write to: a program copied under
// "C:\Program Files" and run by a standard user (a program with a manifest
// gets no redirection of its writes there), a read-only share or medium.
#include <cstdint>
#include <string>

namespace varnicle {

// Whether `code`, the failure of writing a file into `folder`, came from
// the folder refusing this user any new file: asked of the folder itself by
// creating (and at once deleting) a file of its own there.
bool FolderRefusesWriting(const std::wstring& folder, std::int32_t code);

// What a write refused by its folder says: the folder, that this user may
// not write there, and what to do.
std::wstring UnwritableFolderText(const std::wstring& folder);

}  // namespace varnicle
