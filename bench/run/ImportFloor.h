#pragma once
// The floor the import is measured against: the whole job of an RFM import in
// one pass over each file, written plainly with nothing left out and nothing
// spent beyond it. Both work files are mapped; each line is split into its
// fields as it is met (double quotes honoured and removed); the key is folded
// (ASCII letters in lower case: the bench keys are ASCII); the amount is read
// by the money rule ("\", "$" and commas skipped, 0 when anything else is in
// it); the purchase date is read in each of the six forms the data holds
// (Y/M/D, Y-M-D, Y.M.D, YYYYMMDD, Y年M月D日, Y/M/D with a time) and checked as a
// calendar date; the purchases are grouped by customer and joined to the
// customer file; the result is one row per customer (key, name, address,
// amount, purchases, latest date) in the customers' order.

#include <QByteArray>
#include <QString>

namespace kx::bench {

// Runs the floor over the two files; its totals as
// "customers|amounts|purchases|sum of latest dates" (as the project's check).
QByteArray runImportFloor(const QString& customers, const QString& purchases);

}  // namespace kx::bench
