#pragma once
// Appends the enumeration's rows to the six column lists, one text each in
// column order, so that the columns always hold the same number of rows.
#include "service/SvcRowSink.h"
#include "ui/ListBox.h"

#include <array>

namespace varnicle {

class ListRowSink final : public SvcRowSink {
public:
    explicit ListRowSink(std::array<ui::ListBox, 6>& lists) : lists_(lists) {}
    void AddRow(const SvcRow& cells) override {
        for (size_t column = 0; column < lists_.size(); ++column) lists_[column].AddItem(cells[column]);
    }

private:
    std::array<ui::ListBox, 6>& lists_;
};

}  // namespace varnicle
