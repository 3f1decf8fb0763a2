#pragma once
// The guard at the top of the program: what escapes the whole run, or
// reaches std::terminate (a thread's work, a noexcept function), is said
// and the program exits with 1, never with a code its run could have
// meant (0 done, 3 a check that found changes).
#include "platform/Prompter.h"

#include <functional>
#include <string>

namespace varnicle {

// Says a failure at the top: on standard error where the program has one,
// else in an error box of `prompter`.
void SayTopFailure(Prompter& prompter, const std::wstring& text) noexcept;

// Runs the program's whole run and gives its exit code; an exception that
// escapes it is said through `say` and gives 1. In the command-line mode a
// failure caught by any guard on the way (AnyFailureCaught) gives 1 too.
int RunGuarded(bool commandLine, const std::function<void(const std::wstring&)>& say,
               const std::function<int()>& run) noexcept;

// From now on std::terminate says the exception it came for (SayTopFailure
// with `prompter`, which must live as long as the process) and exits with 1.
void SayFailureOnTerminate(Prompter& prompter) noexcept;

}  // namespace varnicle
