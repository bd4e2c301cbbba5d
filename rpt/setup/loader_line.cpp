// BuildLoaderLine and InstallLoaderLine.
#include "rpt/setup/loader_line.h"

#include <vector>

#include "rpt/runtime/run_error.h"
#include "rpt/runtime/text.h"
#include "rpt/runtime/text_file.h"
#include "rpt/setup/screen_routines.h"

namespace rpt {

namespace {

constexpr std::string_view kProgramWord = "DVANTSR ";

std::vector<std::string> ReadLines(DosFiles& files, std::string_view name) {
    std::vector<std::string> lines;
    InputFile file(files, name);
    while (!file.AtEnd())
        lines.push_back(file.ReadLine());
    file.Close();
    return lines;
}

bool IsLoaderLine(std::string_view line) {
    const std::string upper = UCase(Trim(line));
    return Left(upper, 3) != "REM" && InStr(upper, kProgramWord) > 0;
}

void Check(DosFiles& files, const DosFiles::Result& result) {
    if (!result.ok()) files.Fail(result.error);
}

// Puts the fully written new boot file in place of the old one. DOS cannot rename over a
// file, and deleting the old file first would lose it if the machine stopped before the
// rename; the old file is moved aside instead and deleted only once the new one is in place.
void ReplaceBootFile(DosFiles& files) {
    // DOS renames a read-only file but will not delete it: find that out before anything moves.
    const auto writable = files.Open(kBootFile, DosFiles::Access::Write);
    Check(files, writable);
    Check(files, files.Close(writable.value));
    if (files.Exists(kOldBootFile)) Check(files, files.Delete(kOldBootFile));
    Check(files, files.Rename(kBootFile, kOldBootFile));
    Check(files, files.Rename(kNewBootFile, kBootFile));
    Check(files, files.Delete(kOldBootFile));
}

}  // namespace

std::string BuildLoaderLine(const Dvanrpt& d) {
    using namespace setting;
    const int16_t minimum = d.Value(MinSecondsToLog);
    return d.Text(HardDriveUsed) + ":" + d.Text(Subdirectory) + std::string(kProgramWord) +
           d.Text(HotKeyToPopup) + (minimum >= 0 ? " " : "") + Str(minimum) + " " +
           d.Text(DeviceCode) + " " + d.Text(HardDriveUsed) + " " + d.Text(Subdirectory) + " " +
           d.Text(FileNotes);
}

void InstallLoaderLine(Dvanrpt& d, std::string_view line, bool first_install) {
    MessageBox(d,
               std::string("The DVANTSR command line has been ") +
                   (first_install ? "installed" : "modified") +
                   " in your C:\\AUTOEXEC.BAT file. You must reboot for the change to take place.",
               12, 15, 16, 65);

    DosFiles& files = d.rt.files;
    // A replacement cut short after the old file was moved aside: put it back first.
    if (!files.Exists(kBootFile) && files.Exists(kOldBootFile))
        Check(files, files.Rename(kOldBootFile, kBootFile));

    if (!files.Exists(kBootFile)) {
        if (d.shell.echo_to(line, "c:\\autoexec.bat") != 0 && !files.Exists(kBootFile))
            throw RunError(run_error::PathFileAccessError);
        return;
    }

    const std::vector<std::string> old_lines = ReadLines(files, "c:\\autoexec.bat");
    std::vector<std::string> new_lines;
    bool found = false;
    for (const std::string& old_line : old_lines) {
        if (IsLoaderLine(old_line)) {
            new_lines.push_back("REM " + old_line);
            new_lines.emplace_back(line);
            found = true;
        } else {
            new_lines.push_back(old_line);
        }
    }
    if (!found) {
        new_lines = {std::string(line)};
        new_lines.insert(new_lines.end(), old_lines.begin(), old_lines.end());
    }

    OutputFile temporary(files, kNewBootFile);
    for (const std::string& new_line : new_lines)
        temporary.WriteLine(new_line);
    temporary.Close();
    ReplaceBootFile(files);
}

}  // namespace rpt
