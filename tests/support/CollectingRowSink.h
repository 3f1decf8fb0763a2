#pragma once
#include "service/SvcRowSink.h"

#include <vector>

namespace varnicle::test {

// The rows' texts of a fill, as the table shows them.
class CollectingRowSink final : public SvcRowSink {
public:
    void AddRow(const SvcRow& cells) override { rows.push_back(cells); }
    std::vector<SvcRow> rows;
};

// The records of a fill, as the table keeps them.
class CollectingRecordSink final : public ServiceRecordSink {
public:
    void Add(const ServiceRecord& record) override { records.push_back(record); }
    std::vector<ServiceRecord> records;
};

}  // namespace varnicle::test
