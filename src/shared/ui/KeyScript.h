#pragma once
// Keys, typed text and clicks played into the program's windows as a user
// would give them, for tests (in-process and end to end alike), offscreen.
//
// A line of items, separated by blanks:
//   F1 .. F12, Escape, Tab, Backtab, Up, Down, Left, Right, Space, Return,
//   Enter (the keypad's)
//   Tab*3                a key repeated
//   "text"               typed character by character (Japanese too)
//   @name                a mouse click on the control of that objectName
// Each item goes into whichever window is active when its turn comes: keys to
// its focused control the way a typed key goes (the form's key filter first,
// then the control). An item that cannot be played ends the playing.
//
// KX_KEY_SCRIPT names a file of lines "<program id>: <items>". A program
// takes the first line for its own id (removing it, so a program started
// twice takes the next one) and plays it once its first screen is shown.

#include <QString>
#include <QStringList>

namespace kx::ui {

// The items of a line; empty with *ok false when the line does not parse.
QStringList keyScriptItems(const QString& line, bool* ok = nullptr);

// Plays the line, each item when the program is idle again, and returns once
// the last item has been played: true when every item could be played.
bool playKeys(const QString& line);

// With KX_KEY_SCRIPT set: takes the program's line from the file and starts
// playing it when the program is next idle. Without it nothing happens.
void startKeyScript(const QString& programId);

// The line for programId taken out of the script file (empty when none).
QString takeKeyScriptLine(const QString& scriptPath, const QString& programId);

}  // namespace kx::ui
