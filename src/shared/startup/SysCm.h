#pragma once
// The start of every program: the data folders, the system record and the
// start token test. The program-wide values loaded here live in kx::SysCm
// under the names the programs have always used for them.

#include <QString>
#include <cstdint>

class QWidget;

namespace kx {

// Which data folder and system record a program uses: the analysis programs
// and the launcher programs (RKAMENU, RKAGATE, RKAINIT) share the analysis
// folder and also know the tools' folder; the seven workbook tools know only
// the tools' folder.
enum class ProgramFamily { Analysis, Tools };

namespace SysCm {

// "MN" for the menu, the start screen and the first-start program, set before
// SP_SysCm_Start: they are started by the user and need no start token.
inline QString strPgmKind;

// The program's own data folder and (analysis family only) the tools' data
// folder, each ending in "/".
inline QString strDataFolder;
inline QString strXasFolder;

// Settings of the system record, texts trimmed with SP_Trim.
inline std::int16_t intDebugMode = 0;
inline std::int16_t intStartChk = 0;
inline QString strOutDev;
inline QString strExitProg;
inline QString strScreenSide;
inline QString strAnaKind;  // analysis family only: "1" decile, "2" RFM

inline ProgramFamily family = ProgramFamily::Analysis;

}  // namespace SysCm

// Fixes the data folders, creates them and their default system records on
// first use, loads the system record and applies the start token test.
// Returns true when the program may run; otherwise it has shown the reason and
// ends the program (kx::app::endProgram), so it does not return.
bool SP_SysCm_Start(ProgramFamily family = ProgramFamily::Analysis);

// The analysis data folder (analysis family) into path; a folder created now
// gets the default F0SysCmRKA.KXS. A folder that already exists is left alone.
void SP_SysCm_Folder(QString& path);
// The same for the tools' data folder and F0SysCmXAS.KXS.
void SP_SysCm_FolderXas(QString& path);

// Moves the form horizontally into the half of a double-width display named by
// SysCm::strScreenSide (wideScreenLeft); its top never changes. The workbook
// tools' screens stay where they are.
void SP_Form_WideScreen(QWidget* form);

// Stores the analysis kind ("1" decile, "2" RFM) into the analysis system
// record. False when the record could not be written.
bool SP_SysCm_SetKind(const QString& kind);

}  // namespace kx
