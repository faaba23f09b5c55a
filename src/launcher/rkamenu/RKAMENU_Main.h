#pragma once
// RKAMENU, the suite's menu: the analysis modes and the workbook tools are
// started from here, by id, once the menu has registered itself as their
// caller and written the start tokens. The extras (manual, sample, About box)
// stay inside the menu.

#include <QString>
#include <array>

namespace kx::rkamenu {

class FRM_RKAMENU1;
class FRM_RKAMENU2;

// One launch entry of the menu, in its order on the screen.
struct LaunchEntry {
    const char* control;
    const char* caption;
    const char* target;
    const char* kind;  // the analysis kind written before the start; empty for the tools
    int tabIndex;
};
extern const std::array<LaunchEntry, 9> kLaunchEntries;

namespace RKAMENU_Main {
// The numbers of RKAMENU.PRM's two fields while the menu runs.
inline int intLastTab = 0;
inline int intBackPic = 0;
}  // namespace RKAMENU_Main

// The whole start: start-up with the kind "MN", then the menu shown.
int Main();
// Steps 3 to 7 of the start, after the start-up (tests begin here): the
// menu's state read, the window loaded, pictured, shown and its last entry marked.
FRM_RKAMENU1* showMenu();
// The menu window while it stands; nullptr once it is unloaded.
FRM_RKAMENU1* menuForm();

// Click of a launch entry: the window disabled, the kind stored (analysis
// entries), the entry remembered, the program started; the program ends.
void launchEntry(const LaunchEntry& entry);

void SP_Menu_Launch(const QString& target);
void SP_Form_Unload();
void SP_Menu_Exit();
void SP_Focus_Restore(int tab);
void SP_Button_Highlight(const QString& name);
void SP_Back_Picture(int& index);

void SP_Manual_Open();
void SP_Sample_Open();
void SP_About_Show();
// The About box while it stands; nullptr before the first use and after OK.
FRM_RKAMENU2* aboutBox();

// The files beside the programs that the extras open.
inline constexpr const char* kManualFile = "操作マニュアルRFM分析ぺけろ様.pdf";
inline constexpr const char* kSampleFile = "分析パック見本.xls";

// " <number> <description> " CR + tail: the message of a failed opening or copy.
QString failureMessage(int number, const QString& tail);

}  // namespace kx::rkamenu
