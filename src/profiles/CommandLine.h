#pragma once
// The command-line mode's request: "Save=", "Load=" or "Check=", found
// without regard to case anywhere in the command line, each followed by a
// profile name.
#include <optional>
#include <string>
#include <string_view>

namespace varnicle {

struct CommandLineRequest {
    std::optional<std::wstring> save;  // profile name to save to, as typed
    std::optional<std::wstring> load;  // profile name to apply, as typed
};

// nullopt when the command line holds neither keyword or a keyword with no
// name behind it. The name behind a single keyword runs to the end of the
// line, blanks and quotes included. With both keywords the name behind the
// first runs up to the other keyword, less the one blank that separates
// them; the name behind the second runs to the end.
std::optional<CommandLineRequest> ParseCommandLine(std::wstring_view commandLine);

// The profile name of a check request ("Check=": compare the machine with a
// profile and change nothing), or nullopt. Only a line without "Save=" and
// "Load=" is a check: on theirs, "Check=" stays part of their names. The
// name runs to the end of the line, as typed; an empty name is no request.
// (ParseCommandLine gives nullopt for a check line, so a caller that knows
// no checks refuses it rather than doing nothing.) A line that also holds
// "Export=" is neither: each of the two stands alone.
std::optional<std::wstring> ParseCheckRequest(std::wstring_view commandLine);

// The profile name of an export request ("Export=": write the profile as an
// Ansible playbook beside it), or nullopt; by the same rules as a check.
std::optional<std::wstring> ParseExportRequest(std::wstring_view commandLine);


// The box shown for a command line that is not understood: the forms and
// the exit codes of a check.
std::wstring CommandLineUsageText();

}  // namespace varnicle
