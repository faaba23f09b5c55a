#pragma once
// Which program a wizard step hands over to: one table for the eight steps.

#include <QString>

namespace kx::steps {

enum class StepKey { F12, Esc };

// The next (F12) or previous (Esc) program of the step, by the data format of
// the record (strSprFormatS) and the analysis kind; empty when the table
// names none. RKADFMT's Esc goes to its registered caller, which the step
// looks up itself: empty here.
QString SP_Next_Program(const QString& program, StepKey key, const QString& format, const QString& kind);

}  // namespace kx::steps
