// Reading a service's description: on demand and for one service only (the
// enumeration never asks for it, so a reload pays nothing for it).
#include "service/SvcDescription.h"

#include "platform/SystemErrors.h"
#include "service/NTServiceControl.h"
#include "service/ScHandle.h"
#include "service/SvcCodes.h"

#include <algorithm>
#include <vector>

namespace varnicle {
namespace {

// A description that grows between the sizing and the reading is sized
// again, this many times at most.
constexpr int kReadAttempts = 3;

std::int32_t Code(DWORD error) { return static_cast<std::int32_t>(error); }

}  // namespace

std::wstring DescriptionText(const SvcDescription& description) {
    if (description.ResultCode == 0) return description.Text.empty() ? L"无" : description.Text;
    // The system's words without the line end they come with, and the number.
    return L"无法读取: " + SystemErrorWithCode(description.ResultCode);
}

SvcDescription GetSvcDescription(ScmApi& api, const std::wstring& name) {
    SvcDescription description;
    const auto fail = [&description](DWORD error) {
        description.ResultCode = Code(error);
        return description;
    };
    ScHandle manager(api, api.OpenSCManager(SC_MANAGER_CONNECT));
    if (!manager) return fail(api.LastError());
    ScHandle service(api, api.OpenService(manager.get(), name.c_str(), SERVICE_QUERY_CONFIG));
    if (!service) return fail(api.LastError());
    // The platform says how many bytes the record needs only when asked
    // with too small a buffer; the record's text lies in the same buffer.
    DWORD needed = 0;
    if (api.QueryServiceConfig2(service.get(), SERVICE_CONFIG_DESCRIPTION, nullptr, 0, &needed))
        return fail(ERROR_INVALID_DATA);  // a sizing request cannot succeed
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (const DWORD error = api.LastError(); error != ERROR_INSUFFICIENT_BUFFER) return fail(error);
        // In whole records, so that the record at its start is aligned.
        constexpr size_t kRecord = sizeof(SERVICE_DESCRIPTIONW);
        std::vector<SERVICE_DESCRIPTIONW> buffer(std::max<size_t>((needed + kRecord - 1) / kRecord, 1));
        const auto size = static_cast<DWORD>(buffer.size() * kRecord);
        if (api.QueryServiceConfig2(service.get(), SERVICE_CONFIG_DESCRIPTION, reinterpret_cast<BYTE*>(buffer.data()),
                                     size, &needed)) {
            description.Text = PtrToStr(buffer.front().lpDescription);
            return description;
        }
    }
    return fail(api.LastError());
}

}  // namespace varnicle
