#include "startup.h"

#include "ending.h"
#include "frmbegin.h"
#include "singleinstance.h"
#include "userfilenotice.h"
#include "windowlist.h"

#include "editors/frmbeifen.h"
#include "platform/dialogs.h"
#include "platform/terminationsignals.h"
#include "ui/chinese.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

namespace yz {
namespace {

// Message boxes answered at once and written to standard error; input boxes
// are cancelled, the other dialogs too.
class StderrDialogs final : public Dialogs {
public:
    MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override {
        static const char* icons[] = {"none", "critical", "question", "exclamation", "information"};
        std::fprintf(stderr, "%s\t%s\t%s\n", qUtf8Printable(title), icons[int(icon)],
                     qUtf8Printable(text));
        std::fflush(stderr);
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<FontChoice> chooseFont(const FontChoice&, QWidget*) override {
        return std::nullopt;
    }
    std::optional<QColor> chooseColor(const QColor&, QWidget*) override { return std::nullopt; }
    bool choosePrinter(QPrinter&, bool, QWidget*) override { return false; }
};

} // namespace

int runProgram(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("yanzhou"));
    ui::installChineseInterface();
    installDesktopServices();
    if (qEnvironmentVariableIsSet(kDialogsToStderr))
        setDialogs(std::make_unique<StderrDialogs>());

    SingleInstance instance;
    if (!instance.acquire()) {
        // Titled with the executable's name without its extension.
        const QString title = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        dialogs().messageBox(QString::fromUtf16(kAlreadyRunning), MsgButtons::Ok,
                             MsgIcon::Exclamation, title);
        return 0;
    }

    // A logout or `kill` ends the program as the launcher does, without the
    // farewell: pending edits are written, no window runs its closing steps.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     [] { endProgramAtOnce(); });

    // An installed program's own copies of the material and settings, made
    // before any window reads them; a run folder has none to make.
    showUserFileProblems(prepareUserFiles());

    registerAllWindows();
    editors::installBackupFailureReports();
    auto* launcher = new frmbegin;
    launcher->setAttribute(Qt::WA_DeleteOnClose);
    // The launcher's own text is in a family it names; the Chinese font names
    // of the module windows (宋体, 黑体, ...) are resolved after its first
    // paint, each a fontconfig look-up that would double the time to it.
    QObject::connect(launcher, &frmbegin::firstPainted, &app, [] { installFontSubstitutions(); });
    // Opening the material files loads the database engine and derives a key
    // per file, so they are checked once the launcher is on the screen.
    QObject::connect(launcher, &frmbegin::firstPainted, &app,
                     [] { showUserFileProblems(checkUserMaterial()); });
    launcher->show();
    return app.exec();
}

} // namespace yz
