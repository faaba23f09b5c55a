#pragma once
// Private to the office layer: the print system's queues and its spooler,
// reached through its own client programs at their fixed places, started
// without a shell.

#include "platform/office/Types.h"

#include <QString>
#include <QStringList>

namespace kx::office::print_system {

// The queues; empty when there is no print system or it does not answer.
QStringList queues();
// The default destination, else the only queue; empty when there is neither.
QString defaultQueue();
// Hands a PDF to a queue as one collated copy under the given title; fails
// unless the spooler took it.
Status submit(const QString& queue, const QString& pdf, const QString& title);

}  // namespace kx::office::print_system
