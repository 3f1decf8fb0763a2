#include "profiles/ProfileBuilder.h"

#include "platform/CodePages.h"
#include "profiles/ProfileEncoding.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileServices.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"

#include <optional>

namespace varnicle {

ProfileBuilder::ProfileBuilder(const LocalTime& savedAt, int rows, std::wstring_view kindFilter,
                               std::wstring_view stateFilter)
    : rows_(rows) {
    Set(kProfileHeaderSection, kDateKey, ProfileDate(savedAt));
    Set(kProfileHeaderSection, kTimeKey, ProfileTime(savedAt));
    Set(kProfileHeaderSection, kCountKey, std::to_wstring(rows));
    Set(kProfileHeaderSection, kFiltersKey, std::wstring(kindFilter) + L" - " + std::wstring(stateFilter));
}

bool ProfileBuilder::AddRow(std::wstring_view name, std::wstring_view description, std::wstring_view startType) {
    if (!ProfileCanHoldName(name)) {
        leftOut_.emplace_back(name);
        // The count says how many sections the save writes.
        Set(kProfileHeaderSection, kCountKey, std::to_wstring(rows_ - static_cast<int>(leftOut_.size())));
        return false;
    }
    Set(name, kDescriptionKey, description);
    Set(name, kStartTypeKey, startType);
    return true;
}

void ProfileBuilder::AddDelayedStart(std::wstring_view name, bool delayed) {
    if (ProfileCanHoldName(name)) Set(name, kDelayedStartKey, DelayedStartValue(delayed));
}

void ProfileBuilder::AddAppliedStartType(std::wstring_view name, std::wstring_view startType) {
    if (ProfileCanHoldName(name)) Set(name, kAppliedStartKey, startType);
}

std::string ProfileBuilder::Bytes() const {
    if (document_.Charset() == ProfileCharset::CodePage936) return document_.Bytes();
    return kUtf8Mark + document_.Bytes();
}

void ProfileBuilder::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    // The same cleaning as a key written to a file, so names and values
    // come out as a key-by-key save wrote them.
    const std::wstring texts[] = {OneLineProfileText(section), OneLineProfileText(key), OneLineProfileText(value)};
    std::optional<std::string> bytes[3];
    for (size_t i = 0; i < 3; ++i) {
        bytes[i] = document_.Encoded(texts[i]);
        if (bytes[i] || document_.Charset() == ProfileCharset::Utf8) continue;
        // The first text code page 936 cannot hold: everything so far, which
        // it held exactly, goes over to UTF-8 as it stands.
        beyond936_ = texts[i];
        document_ = *document_.InCharset(ProfileCharset::Utf8);
        for (size_t k = 0; k <= i; ++k) bytes[k] = document_.Encoded(texts[k]);
    }
    // Only a lone surrogate, which no name the rows get here has, escapes
    // UTF-8 too: a description keeps the rest, the surrogate as U+FFFD.
    for (size_t i = 0; i < 3; ++i)
        if (!bytes[i]) bytes[i] = Utf8Of(texts[i]);
    document_.Set(*bytes[0], *bytes[1], *bytes[2]);
}

}  // namespace varnicle
