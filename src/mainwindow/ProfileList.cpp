// The profile list of Combo4, the missing-folder question and the open
// button's tooltip; the events of the profile buttons are bound here.
#include "mainwindow/Form1.h"
#include "mainwindow/ProfileBoxes.h"
#include "platform/SystemErrors.h"
#include "profiles/ProfileFolder.h"
#include "profiles/ProfileFormat.h"
#include "profiles/ProfileNames.h"
#include "profiles/ProfileSummary.h"
#include "service/SvcCodes.h"

namespace varnicle {
namespace {

// Drops one backslash at most: "C:\a\" gives "C:\a". The empty test comes first because back() on
// an empty string is undefined.
std::wstring WithoutTrailingBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

}  // namespace

void Form1::BindProfileEvents() {
    Command3[kSave].Click = [this] { SaveButton_Click(); };
    Command3[kOpen].Click = [this] { OpenButton_Click(); };
    // The index is captured by value, since the loop variable is gone by the time a handler runs.
    for (size_t i = 0; i < Command3.size(); ++i)
        Command3[i].MouseMove = [this, i](int, int, float, float) { Command3_MouseMove(i); };
    Command3[kOpen].MouseDown = [this](int button, int, float x, float y) {
        if (button != 2) return;
        const int dpi = Command3[kOpen].Dpi();
        // The event gives twips within the button, the menu wants screen pixels: at 96 dpi a pixel
        // is 15 twips, so x = 300 becomes 20 before ClientToScreen adds the button's position.
        POINT at{ui::TwipsToPixels(static_cast<int>(x), dpi), ui::TwipsToPixels(static_cast<int>(y), dpi)};
        ClientToScreen(Command3[kOpen].Handle(), &at);
        OpenMenu.ShowAt(at);
    };
    PreviewItem->Click = [this] { PreviewItem_Click(); };
    ExportItem->Click = [this] { ExportItem_Click(); };
    Command5.Click = [this] { work_.Cancel(); };
}

// The button and menu handlers call this before joining the name to the folder, so a refused name
// never becomes a path.
bool Form1::AcceptProfileName(const std::wstring& name) {
    if (IsProfileNameInFolder(ProfileFolder(), name)) return true;
    prompter_.Show(InvalidNameBox(name));
    return false;
}

void Form1::SaveButton_Click() {
    const std::wstring name = SaveNameFor(Combo4.Text());
    if (!AcceptProfileName(name)) return;
    // Set before the save because RefreshProfileList keeps whatever text the box holds.
    Combo4.SetText(name);
    SaveProfile(ProfileFolder() + name);  // reports its own failures
    if (work_.CloseRequested()) return;  // the window is closing
    Command3[kSave].SetFocus();
    RefreshProfileList();
}

// The name is read first, as RefreshProfileList replaces the box's text with the default name when
// the list comes out empty; an empty list also stops the apply.
void Form1::OpenButton_Click() {
    const std::wstring name = Combo4.Text();
    if (AcceptProfileName(name) && RefreshProfileList()) ApplyProfile(ProfileFolder() + name);
}

void Form1::PreviewItem_Click() {
    const std::wstring name = Combo4.Text();
    if (AcceptProfileName(name) && RefreshProfileList()) ApplyProfile(ProfileFolder() + name, RunMode::Window, ApplyKind::Preview);
}

void Form1::ExportItem_Click() {
    const std::wstring name = Combo4.Text();
    if (AcceptProfileName(name) && RefreshProfileList()) ExportProfile(ProfileFolder() + name);
}

// Appends to Combo4, so the caller clears it first. Names found before a failure stay listed.
void Form1::FillProfileList(const std::wstring& folder, const std::wstring& ending) {
    const ProfileListing listing = ListProfileFiles(folder, ending);
    for (const std::wstring& name : listing.names) Combo4.AddItem(name);
    if (listing.error == 0) return;
    std::int32_t error = listing.error;
    if (error == ERROR_PATH_NOT_FOUND) {
        const PromptAnswer answer =
            prompter_.Show({kFolderQuestion, kNoticeTitle, PromptIcon::Exclamation, PromptButtons::YesNo});
        if (answer != PromptAnswer::Yes) return;
        // The result replaces the listing's error, so the box below reports why creating failed. A
        // folder just made is not listed again.
        error = CreateProfileFolder(WithoutTrailingBackslash(folder));
        if (error == 0) return;
    }
    // Shows the mapped number with the system's text: ERROR_ACCESS_DENIED (5) appears as 75.
    prompter_.Show({kFolderErrorText + SystemErrorWithNumber(error, FileErrorNumber(error)),
                    kNoticeTitle, PromptIcon::Exclamation, PromptButtons::Ok});
}

// True means that some profile is listed, not that the typed name is among them.
bool Form1::RefreshProfileList() {
    const std::wstring typed = Combo4.Text();
    Combo4.Clear();
    FillProfileList(ProfileFolder(), kProfileEnding);
    const bool any = Combo4.ListCount() > 0;
    Command3[kOpen].SetEnabled(any);
    Combo4.SetText(any ? typed : std::wstring(kDefaultProfileName));
    return any;
}

void Form1::Command3_MouseMove(size_t index) {
    // Only the open button shows a summary; the save button's tooltip is never set.
    const std::wstring tip = index == kOpen ? ProfileToolTipFor(ProfileFolder(), Combo4.Text())
                                            : L"\r\n" + std::wstring(kNoProfileInfo) + L"\r\n";
    // The summary, then where the preview is.
    Command3[kOpen].SetToolTipText(tip + L"单击右键: 预览更改 (不应用), 导出为 Ansible playbook\r\n");
}

}  // namespace varnicle
