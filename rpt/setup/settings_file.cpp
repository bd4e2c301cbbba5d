// LoadSettings, SaveSettings and the slot layout listing.
#include "rpt/setup/settings_file.h"

#include <cstdio>
#include <optional>
#include <string>

#include "rpt/runtime/text.h"
#include "rpt/runtime/text_file.h"
#include "rpt/setup/loader_line.h"
#include "rpt/setup/printer.h"

namespace rpt {

namespace {

// A line this short cannot have been written by a save: the program is being installed.
constexpr std::size_t kFirstInstallBelow = 20;
constexpr std::string_view kSystemPrinter = "PRN";
constexpr std::string_view kFormFeed = "\f";

// One line of the slot layout listing: number, label, slot start and width, and the value.
std::string LayoutLine(const SettingsTable& table, int number) {
    const Setting& entry = table[number];
    char columns[32];
    std::snprintf(columns, sizeof columns, "%3d %3d ", entry.start, entry.width);
    char number_text[8];
    std::snprintf(number_text, sizeof number_text, "%3d ", number);
    return number_text + entry.label + "  " + columns + " >" + entry.text + "<";
}

// The settings file's line; a missing file is first created holding one empty line.
std::string ReadSettingsLine(DosFiles& files) {
    auto opened = files.Open(kSettingsFile, DosFiles::Access::Read);
    if (!opened.ok()) {
        OutputFile empty(files, kSettingsFile);
        empty.WriteLine("");
        empty.Close();
        opened = files.Open(kSettingsFile, DosFiles::Access::Read);
        if (!opened.ok()) files.Fail(opened.error);
    }
    InputFile file(files, opened.value);
    std::string line = file.AtEnd() ? std::string() : file.ReadLine();
    file.Close();
    return line;
}

}  // namespace

void LoadSettings(Dvanrpt& d) {
    SettingsTable& table = d.settings;
    std::string line = ReadSettingsLine(d.rt.files);
    d.first_install = line.size() < kFirstInstallBelow;
    // Every slot can be cut out of a short or damaged line.
    if (line.size() <= SettingsTable::kRecordLength)
        line.resize(SettingsTable::kRecordLength + 1, ' ');

    std::optional<PrintDevice> layout_listing;
    if (d.command_line.HasWord("OFFSETS")) {
        layout_listing.emplace(d, PrintDevice::Recovery::PrinterDialog);
        if (!layout_listing->Open(kSystemPrinter)) layout_listing.reset();
    }
    for (int i = 1; i <= table.count; ++i) {
        Setting& entry = table[i];
        entry.text = Trim(Mid(line, entry.start, entry.width));
        if (entry.text.empty()) entry.text = SettingDefault(table, i);
        entry.value = NumericValue(entry.text);
        // Esc in the printer dialog gives the listing up.
        if (layout_listing && !layout_listing->WriteLine(LayoutLine(table, i)))
            layout_listing.reset();
    }
    if (d.command_line.HasWord("OFFSETS")) {
        if (layout_listing) layout_listing->Write(kFormFeed);
        layout_listing.reset();
        d.rt.EndProgram(exit_status::Normal);
    }

    d.line_at_load = d.first_install ? std::string() : BuildLoaderLine(d);
}

void SaveSettings(Dvanrpt& d) {
    SettingsTable& table = d.settings;
    for (int i = 1; i <= table.count; ++i)
        table[i].value = NumericValue(table[i].text);
    const std::string loader_line = BuildLoaderLine(d);

    std::string record;
    for (int i = 1; i <= table.count; ++i) {
        std::string slot = Left(LTrim(table[i].text), table[i].width);
        slot.resize(static_cast<std::size_t>(table[i].width), ' ');
        record += slot;
    }
    OutputFile file(d.rt.files, kSettingsFile);
    file.WriteLine(record);
    file.Close();

    if (loader_line != d.line_at_load) InstallLoaderLine(d, loader_line, d.first_install);
}

}  // namespace rpt
