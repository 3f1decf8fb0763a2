/*
 * Builds the six table texts of one service record, taking codes through the lookups as unsigned
 * values and names and paths as they are.
 */
#include "service/SvcRowSink.h"

#include "service/SvcCodes.h"

#include <cstdint>

namespace varnicle {
namespace {

// Codes are the manager's unsigned values: shown as it gave them.
long long Unsigned(std::int32_t code) { return static_cast<long long>(static_cast<std::uint32_t>(code)); }

}  // namespace

SvcRow RowTexts(const ServiceRecord& record) {
    SvcRow row;
    row[kTypeColumn] = SvcTypeText(Unsigned(record.type));
    row[kNameColumn] = record.name;
    row[kDescriptionColumn] = record.displayName.empty() ? L"无" : record.displayName;
    row[kPathColumn] = record.path;
    row[kStateColumn] = SvcStateText(Unsigned(record.state));
    // When the configuration could not be read, startType is not used: the empty text matches no
    // code, so the cell shows the unknown text.
    row[kStartColumn] = record.configReadable ? StartTypeText(std::to_wstring(Unsigned(record.startType)), record.marks)
                                              : StartTypeText(L"");
    return row;
}

}  // namespace varnicle
