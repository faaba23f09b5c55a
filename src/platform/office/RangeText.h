#pragma once
// A1 range texts read on our side: each range the engine had to parse cost a
// round trip to it, and a sheet's fills name hundreds of ranges.

#include "platform/office/Types.h"

#include <QString>
#include <optional>

namespace kx::office {

// "C12", "$C$12" or "C12:E14" as 0-based rows and columns, corners in order;
// nothing for any other text (names, whole columns, a sheet prefix) or a
// cell past the engine's last row or column.
std::optional<RangePos> parseRangeText(const QString& text);

}  // namespace kx::office
