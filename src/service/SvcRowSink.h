#pragma once
// Where the enumeration puts what it read: one record per service, in the
// manager's order. The main window's table keeps the records and shows
// them as six texts per row, in column order (type, name, description,
// path, state, start type); a sink that wants those texts alone takes rows.
#include "service/ServiceRecord.h"

#include <array>
#include <string>

namespace varnicle {

enum SvcColumn { kTypeColumn, kNameColumn, kDescriptionColumn, kPathColumn, kStateColumn, kStartColumn };
using SvcRow = std::array<std::wstring, 6>;

// The six texts the table shows for a record.
SvcRow RowTexts(const ServiceRecord& record);

class ServiceRecordSink {
public:
    virtual ~ServiceRecordSink() = default;
    virtual void Add(const ServiceRecord& record) = 0;
};

// A sink of the rows' texts.
class SvcRowSink : public ServiceRecordSink {
public:
    void Add(const ServiceRecord& record) final { AddRow(RowTexts(record)); }
    virtual void AddRow(const SvcRow& cells) = 0;
};

}  // namespace varnicle
