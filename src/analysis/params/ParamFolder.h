#pragma once
// Where the analysis parameter and work files lie: the program's data folder.

#include <QString>

namespace kx {

// The analysis data folder, with its trailing "/".
QString paramDataFolder();

// strWrkFile()[1] and [2] := the data folder + "RKAWRK1.$$$" / "RKAWRK2.$$$".
void SP_WorkFile_Set();

}  // namespace kx
