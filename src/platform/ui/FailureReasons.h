#pragma once
// Why something failed, as the suite's messages give it. The engine, Qt and
// SQLite state their reasons in English; the common ones (file not found, no
// permission, disk full, file in use) are put in our own words, any other one
// keeps its own text and stands on a line of its own after the message.

#include <QString>
#include <optional>

namespace kx::ui::reasons {

enum class Common { NotFound, NoPermission, DiskFull, InUse, EngineEnded };

// Our words for a common reason.
QString text(Common reason);

// The common reason an operating-system error number stands for, if any.
std::optional<Common> ofErrno(int error);

// A reason as Qt's file classes give it (errorString()): our words when it is
// a common one, else the text as it is.
QString ofQtFileError(const QString& qtText);

// The message followed by its reason: ours (Japanese) on the same line, any
// other (the engine's, Qt's or SQLite's own text) on a line of its own, joined
// with the carriage return the suite's messages use.
QString withReason(const QString& message, const QString& reason);

}  // namespace kx::ui::reasons
