#pragma once
// Start of the program: services, the single-instance check, the windows, the launcher.

class QApplication;

namespace yz {

// Environment variable: when set, every message box is written to standard
// error as "title<TAB>icon<TAB>text" and answered with its default button
// instead of waiting for the user. Tests of the whole program use it.
inline constexpr char kDialogsToStderr[] = "YANZHOU_DIALOGS_TO_STDERR";

// Runs the program in `app`; returns the exit code.
int runProgram(QApplication& app);

// The message of a second start.
inline constexpr char16_t kAlreadyRunning[] = u"【砚舟】已经运行，不能再次装载！";

} // namespace yz
