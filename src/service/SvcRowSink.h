#pragma once
// Where the enumeration puts the table's rows: six texts per service, in
// column order (type, name, description, path, state, start type). The main
// window appends them to its six lists; tests collect them.
#include <array>
#include <string>

namespace varnicle {

enum SvcColumn { kTypeColumn, kNameColumn, kDescriptionColumn, kPathColumn, kStateColumn, kStartColumn };
using SvcRow = std::array<std::wstring, 6>;

class SvcRowSink {
public:
    virtual ~SvcRowSink() = default;
    virtual void AddRow(const SvcRow& cells) = 0;
};

}  // namespace varnicle
