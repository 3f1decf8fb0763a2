#pragma once
// The one way window tests reach the main window's controls, which the
// window keeps to itself: each control a test reads or drives, by its form
// name (arrays by index). The view hands out the controls; it cannot replace
// them.
#include "mainwindow/Form1.h"

#include <cstddef>

namespace varnicle {

class Form1View {
public:
    explicit Form1View(Form1& form) noexcept : form_(form) {}

    // Control frame.
    ui::Frame& Frame2() const { return form_.Frame2; }
    ui::ComboBox& Combo1() const { return form_.Combo1; }
    ui::Button& Command1() const { return form_.Command1; }
    ui::TextBox& Text1() const { return form_.Text1; }
    ui::Label& EmptyTableLine() const { return form_.EmptyTableLine; }
    ui::ComboBox& Combo2() const { return form_.Combo2; }
    ui::ComboBox& Combo3() const { return form_.Combo3; }
    ui::Button& Command2() const { return form_.Command2; }
    ui::Button& Command3(size_t index) const { return form_.Command3.at(index); }  // Form1::kSave, kOpen
    ui::ComboBox& Combo4() const { return form_.Combo4; }

    // Progress panel.
    ui::Frame& Frame4() const { return form_.Frame4; }
    ui::Button& Command5() const { return form_.Command5; }
    ui::Label& Label5(size_t index) const { return form_.Label5.at(index); }
    ui::Shape& Shape1(size_t index) const { return form_.Shape1.at(index); }

    ui::Timer& Timer2() const { return form_.Timer2; }

    // Menu items (the window has created them).
    ui::MenuItem& moreinfo0() const { return *form_.moreinfo0; }
    ui::MenuItem& ChgSets0() const { return *form_.ChgSets0; }
    ui::MenuItem& Cserv(size_t index) const { return *form_.Cserv.at(index); }
    ui::MenuItem& SearchColumn() const { return *form_.SearchColumn; }
    ui::MenuItem& CopyRows() const { return *form_.CopyRows; }
    ui::MenuItem& ExportList() const { return *form_.ExportListItem; }
    ui::MenuItem& PreviewItem() const { return *form_.PreviewItem; }
    ui::MenuItem& ExportItem() const { return *form_.ExportItem; }

private:
    Form1& form_;
};

}  // namespace varnicle
