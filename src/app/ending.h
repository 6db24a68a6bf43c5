#pragma once
// The end of the program, from the launcher's close label and last button or
// by SIGTERM/SIGINT: no window runs its closing steps, yet nothing the user
// typed is lost and no window comes back while the process winds down.

namespace yz {

// Who ends the program: the user at the launcher, who can still read a
// message, or a signal (logout, kill), where nobody waits for one.
enum class EndingBy { Launcher, Signal };

// Hides every window at once, stops every timer of every window (the
// launcher's edge hiding would show it again, the self-test's countdown would
// give its verdict), and has every data connection write its pending edits.
// The caller then ends the process: after the farewell, or at once. What the
// files refuse is written to a recovery file in the user's home folder; a
// message names it (at the launcher), and standard error always does.
void leaveAllWindows(EndingBy by = EndingBy::Launcher);

// leaveAllWindows(), then the event loop ends with code 0: no farewell.
void endProgramAtOnce();

} // namespace yz
