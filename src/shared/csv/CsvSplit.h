#pragma once
// Splits one CSV line (line ends already removed) into its fields: commas
// outside double quotes separate fields, quotes are removed, a doubled quote
// stands for one quote, no field is added after a final comma, and an empty
// line is one empty field.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kx {

// Fields go to fields[0..count) (field k of the classic 1-based array is
// fields[k-1]); the list is replaced, so fields of a longer earlier line never
// survive. A caller that accepts at most maxFields fields passes that number:
// the rest of the line is dropped. Returns the field count.
int SP_Csv_Split(QStringView line, QStringList& fields, int maxFields = -1);

}  // namespace kx
