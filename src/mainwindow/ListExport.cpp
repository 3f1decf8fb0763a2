// The row menu's "导出列表": every row the table shows, under the headers'
// row, as a CSV file in UTF-8 with its byte-order mark (without it, a
// spreadsheet reads the file in the machine's own code page).
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "mainwindow/RowsText.h"
#include "platform/CodePages.h"
#include "profiles/WholeFile.h"

#include <optional>
#include <string>
#include <vector>

namespace varnicle {

void Form1::ExportList() {
    const std::optional<std::wstring> path =
        prompter_.AskSavePath({L"导出列表", L"服务列表.csv", L"CSV 文件", L"csv", Handle()});
    if (!path) return;
    std::vector<SvcRow> rows{ServiceTable::HeaderRow()};
    for (int row = 0; row < table_.RowCount(); ++row) rows.push_back(table_.Row(row));
    const std::string bytes = "\xEF\xBB\xBF" + Utf8Of(RowsAsCsv(rows));
    if (const std::int32_t rc = WriteWholeFile(*path, bytes); rc != 0) prompter_.Show(WriteFailureBox(*path, rc));
}

}  // namespace varnicle
