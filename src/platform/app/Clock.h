#pragma once
// Today's date and the time of day, injectable for tests. An end-to-end test
// may also fix the clock of a program it starts through KX_FIXED_NOW
// ("2010-05-17T09:30:00").

#include <QDate>
#include <QDateTime>
#include <optional>

namespace kx::app {

QDateTime now();
QDate today();

// Fixes the clock (nothing = the real clock again).
void setFixedNow(std::optional<QDateTime> fixed);

}  // namespace kx::app
