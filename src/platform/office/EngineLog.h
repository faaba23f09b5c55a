#pragma once
// The engine's outputs, kept for after the fact: a log file for each launch
// in the user's cache folder, the newest few kept. An engine that crashes
// leaves its last words there instead of nowhere.

#include <QString>

namespace kx::office::engine_log {

// Makes the log file of a launch with a first line naming the program, the
// profile and the time, and drops the oldest logs beyond the few kept.
// Returns the file's path, or empty when no log can be made (the outputs are
// then discarded).
QString begin(const QString& engineProgram, const QString& profileFolder);

// Adds a line of the session's own to a launch's log (nothing when the path is empty).
void note(const QString& logPath, const QString& line);

// Adds a line of ours (with the time) to the log of the program's latest
// launch: what the engine's connection said when it was lost, kept for after
// the fact rather than shown to the user. Nothing when there is no log.
void note(const QString& line);

// Where the logs are kept.
QString folder();

}  // namespace kx::office::engine_log
