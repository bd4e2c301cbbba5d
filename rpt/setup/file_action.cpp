// FileAction.
#include "rpt/setup/file_action.h"

#include <string>

#include "rpt/setup/screen_routines.h"

namespace rpt {

// Actions are compared case-sensitively. An existing file with any other action is left alone.
void FileAction(Dvanrpt& d, std::string_view name, std::string_view action) {
    if (d.rt.files.Exists(name)) {
        if (action == "type") {
            d.shell.type_paged(name);
        } else if (action == "list") {
            d.shell.view(name);
        } else if (action == "kill") {
            const auto result = d.rt.files.Delete(name);
            if (!result.ok()) d.rt.files.Fail(result.error);
        }
        return;
    }
    // Every missing file gets this notice, whatever the action. Only "end" then stops the program,
    // with status 1.
    PressEnter(d, "File:" + std::string(name) + " doesn't exist.",
               "The program will now " + std::string(action));
    if (action == "end") d.rt.EndProgram(exit_status::Stopped);
}

}  // namespace rpt
