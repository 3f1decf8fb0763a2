#include "profiles/ProfileBuilder.h"

#include "profiles/ProfileFormat.h"
#include "profiles/ProfileText.h"
#include "profiles/StartTypeTable.h"

namespace varnicle {

ProfileBuilder::ProfileBuilder(const LocalTime& savedAt, int rows, std::wstring_view kindFilter,
                               std::wstring_view stateFilter) {
    Set(kProfileHeaderSection, kDateKey, ProfileDate(savedAt));
    Set(kProfileHeaderSection, kTimeKey, ProfileTime(savedAt));
    Set(kProfileHeaderSection, kCountKey, std::to_wstring(rows));
    Set(kProfileHeaderSection, kFiltersKey, std::wstring(kindFilter) + L" - " + std::wstring(stateFilter));
}

void ProfileBuilder::AddRow(std::wstring_view name, std::wstring_view description, std::wstring_view startType) {
    Set(name, kDescriptionKey, description);
    Set(name, kStartTypeKey, startType);
}

void ProfileBuilder::AddDelayedStart(std::wstring_view name, bool delayed) {
    Set(name, kDelayedStartKey, DelayedStartValue(delayed));
}

void ProfileBuilder::AddAppliedStartType(std::wstring_view name, std::wstring_view startType) {
    Set(name, kAppliedStartKey, startType);
}

void ProfileBuilder::Set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
    // The same cleaning as a key written to a file, so names and values
    // come out as a key-by-key save wrote them.
    document_.Set(OneLineProfileBytes(section), OneLineProfileBytes(key), OneLineProfileBytes(value));
}

}  // namespace varnicle
