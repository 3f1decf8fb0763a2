#pragma once
// The command-line mode's request: "Save=", "Load=", "Check=" or "Export=",
// found without regard to case anywhere in the command line, each followed
// by a profile name.
//
// A name comes as scripts, PowerShell, the Task Scheduler and cmd pass it,
// quoted around its blanks ("Load=a b.ini" or Load="a b.ini"): every '"' is
// taken out of it (no file name can hold one) and then the blanks at both
// of its ends, so those two and Load=a b.ini name the same file. A name
// that is empty after that is no request.
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

struct CommandLineRequest {
    std::optional<std::wstring> save;  // profile name to save to
    std::optional<std::wstring> load;  // profile name to apply
};

// nullopt when the command line holds neither keyword or a keyword with no
// name behind it. The name behind a single keyword runs to the end of the
// line ("Load=a.ini /x" names "a.ini /x"). With both keywords the name
// behind the first runs up to the other keyword; the name behind the second
// runs to the end.
std::optional<CommandLineRequest> ParseCommandLine(std::wstring_view commandLine);

// The profile name of a check request ("Check=": compare the machine with a
// profile and change nothing), or nullopt. Only a line without "Save=" and
// "Load=" is a check: on theirs, "Check=" stays part of their names. The
// name runs to the end of the line; an empty name is no request.
// (ParseCommandLine gives nullopt for a check line, so a caller that knows
// no checks refuses it rather than doing nothing.) A line that also holds
// "Export=" is neither: each of the two stands alone.
std::optional<std::wstring> ParseCheckRequest(std::wstring_view commandLine);

// The profile name of an export request ("Export=": write the profile as an
// Ansible playbook beside it), or nullopt; by the same rules as a check.
std::optional<std::wstring> ParseExportRequest(std::wstring_view commandLine);

// The command line that applies the profile `profileName` (a bare file name
// in the profile folder): varnicle.exe "Load=NAME", quoted as a whole so
// that cmd and PowerShell pass a name with blanks as one argument.
std::wstring LoadCommandLine(std::wstring_view profileName);

// The box shown for a command line that is not understood: the forms and
// the exit codes of a check.
std::wstring CommandLineUsageText();

}  // namespace varnicle
