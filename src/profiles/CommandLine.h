#pragma once
// The command-line mode's request: "Save=", "Load=", "Check=" or "Export="
// (in any case), each followed by a profile name.
//
// A keyword counts only where an argument begins with it (after a '"' that
// opens the argument); everything from behind it up to the next argument
// that begins with a keyword is its name, so a keyword inside a name is part
// of the name ("Check=autoload=x.ini" checks the file "autoload=x.ini").
// Text before the first keyword is passed over. A name comes as scripts,
// PowerShell, the Task Scheduler and cmd pass it, quoted around its blanks
// ("Load=a b.ini" or Load="a b.ini"): every '"' is taken out of it (no file
// name can hold one) and then the blanks at both of its ends, so those two
// and Load=a b.ini name the same file.
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

struct CommandLineRequest {
    std::optional<std::wstring> save;      // profile name to save to
    std::optional<std::wstring> load;      // profile name to apply
    std::optional<std::wstring> check;     // compare the machine with it, change nothing
    std::optional<std::wstring> exported;  // write it as an Ansible playbook beside it
};

// nullopt when the line is not understood: no keyword, a keyword given
// twice, an empty name, or "Check=" or "Export=" beside any other keyword
// (each stands alone). "Save=" and "Load=" may come together, in either
// order (the save runs first).
std::optional<CommandLineRequest> ParseCommandLine(std::wstring_view commandLine);

// The command line that applies the profile `profileName` (a bare file name
// in the profile folder) with the program at `programPath`:
// "PROGRAM" "Load=NAME", each quoted as a whole so that cmd passes a path
// and a name with blanks as one argument each, from any folder.
std::wstring LoadCommandLine(std::wstring_view programPath, std::wstring_view profileName);
// The same for this running program.
std::wstring LoadCommandLine(std::wstring_view profileName);
// The same for PowerShell: & 'PROGRAM' 'Load=NAME', quoted so that nothing
// in either is expanded or run.
std::wstring LoadCommandLineForPowerShell(std::wstring_view programPath, std::wstring_view profileName);
std::wstring LoadCommandLineForPowerShell(std::wstring_view profileName);

// The box shown for a command line that is not understood: the forms and
// the exit codes.
std::wstring CommandLineUsageText();

}  // namespace varnicle
