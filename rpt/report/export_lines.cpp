// Export lines.
#include "rpt/report/export_lines.h"

#include <string>

#include "rpt/report/record_reader.h"

namespace rpt {

namespace {

// A double quote inside a field is written as it is: nothing is escaped.
void WriteField(TextOut& out, std::string_view field) {
    std::string line;
    line.reserve(field.size() + 2);
    line += '"';
    line += field;
    line += '"';
    out.WriteLine(line);
}

}  // namespace

void WriteExportLines(Report& r) {
    TextOut& out = *r.out.exported;
    const std::string_view line = r.call.line;
    WriteField(out, FieldAt(line, column::Date, column::DateLength));
    WriteField(out, FieldAt(line, column::Weekday, column::WeekdayLength));
    WriteField(out, FieldAt(line, column::Start, column::TimeLength));
    WriteField(out, FieldAt(line, column::Finish, column::TimeLength));
    WriteField(out, FieldAt(line, column::Elapsed, column::TimeLength));
    if (r.d.Value(setting::PositionOfInout) > 0) WriteField(out, InoutField(r, line));
    if (r.d.Value(setting::PositionOfAccount) > 0) WriteField(out, AccountField(r, line));
    // With no column for the note the field is written empty.
    WriteField(out, NotesField(r, line));
}

}  // namespace rpt
