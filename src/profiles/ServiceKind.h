#pragma once
// What kind of service a row is, from its type code: a driver, a Win32
// service, or neither (an adapter, a type not known). The boot and system
// start types belong to drivers only.

namespace varnicle {

enum class ServiceKind {
    Driver,        // kernel, file system or recognizer driver
    Win32Service,  // own or shared process, interactive or not, per user
    Other,         // an adapter, or a type the row does not tell
};

ServiceKind KindOfServiceType(long long typeCode);

}  // namespace varnicle
