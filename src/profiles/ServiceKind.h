#pragma once
// What kind of service a row is, from its type cell or its type code: a
// driver, a Win32 service, or neither (an adapter, a type not known). The
// boot and system start types belong to drivers only.
#include <string_view>

namespace varnicle {

enum class ServiceKind {
    Driver,        // kernel, file system or recognizer driver
    Win32Service,  // own or shared process, interactive or not, per user
    Other,         // an adapter, or a type the row does not tell
};

ServiceKind KindOfServiceType(long long typeCode);
// The cell holds the type column's text (the texts of SvcTypeText); a text
// that is no such text is Other.
ServiceKind KindOfTypeCell(std::wstring_view typeCell);

}  // namespace varnicle
