#pragma once
#include "service/SvcRowSink.h"

#include <vector>

namespace varnicle::test {

class CollectingRowSink final : public SvcRowSink {
public:
    void AddRow(const SvcRow& cells) override { rows.push_back(cells); }
    std::vector<SvcRow> rows;
};

}  // namespace varnicle::test
