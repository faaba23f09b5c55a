#pragma once
// What the tools' benchmarks share: 20 books of 5 sheets (200 rows by 10
// columns, a header on every sheet), the median of 3 runs, the engine doing
// a job's book work alone, and one line of figures.
#include "platform/office/Types.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kx::office {
class Workbook;
}

namespace kx::bench {

inline constexpr int kBooks = 20;
inline constexpr int kSheets = 5;

// The books as .xls files in folder; empty when they could not be made.
QStringList makeToolBooks(const QString& folder);
double medianMs(const std::function<void()>& run);
// The engine alone: started, every book opened and handled, ended, as a job does.
void engineAlone(const QStringList& books, const std::function<void(office::Workbook&, int)>& work,
                 office::OpenMode mode);
void printRow(const char* what, double job, double alone, double limit);
// The jobs' check of the user's office answers "installed, not running", so
// the bench's own engine is never taken for the user's.
void assumeIdleOffice();

}  // namespace kx::bench
