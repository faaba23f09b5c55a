#pragma once
// The suite's one quote rule for a CSV line, over characters or over CP932
// bytes alike (a double-byte character never has '"' or ',' as its second
// byte): commas outside double quotes separate fields, the quotes that open
// and close quoting are removed, a doubled quote inside quotes (or inside an
// unquoted field after its start) stands for one quote, no field is added
// after a final comma, and an empty line is one empty field.

#include <QtGlobal>

namespace kx::csv {

// Walks line[0..n) and tells the sink what each unit is, by its position:
//   sink.keep(i)       line[i] belongs to the text of the current field (for
//                      a doubled quote, i is its first quote)
//   sink.dropQuote(i)  line[i] is a quote that opens or closes quoting
//   sink.endField(i)   the current field ends at i (a comma, or n)
// At most maxFields fields are ended (no limit when negative); the rest of the
// line is not walked. Returns the field count.
template <class Unit, class Sink>
int splitFields(const Unit* line, qsizetype n, int maxFields, Sink& sink) {
    const Unit quote('"');
    const Unit comma(',');
    int count = 0;
    bool inQuotes = false;
    bool atFieldStart = true;
    bool endedWithSeparator = false;
    auto full = [&] { return maxFields >= 0 && count >= maxFields; };
    for (qsizetype i = 0; i < n; ++i) {
        const Unit c = line[i];
        endedWithSeparator = false;
        if (c == quote) {
            const bool doubled = i + 1 < n && line[i + 1] == quote;
            if (doubled && (inQuotes || !atFieldStart)) {
                sink.keep(i);
                ++i;
            } else {
                inQuotes = !inQuotes;
                sink.dropQuote(i);
            }
            atFieldStart = false;
        } else if (c == comma && !inQuotes) {
            if (full()) return count;
            sink.endField(i);
            ++count;
            atFieldStart = true;
            endedWithSeparator = true;
        } else {
            sink.keep(i);
            atFieldStart = false;
        }
    }
    if (!endedWithSeparator && !full()) {
        sink.endField(n);
        ++count;
    }
    return count;
}

}  // namespace kx::csv
