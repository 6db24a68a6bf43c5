#include "ending.h"

#include "platform/dialogs.h"
#include "store/liveconnections.h"
#include "store/recoveryfile.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace yz {

void leaveAllWindows(EndingBy by) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        w->hide();
    for (QWidget* w : windows)
        for (QTimer* t : w->findChildren<QTimer*>())
            t->stop();
    QList<DataConnection::PendingEdit> unsaved;
    for (const QString& failure : flushAllPendingEdits(&unsaved))
        qWarning("Edit not saved at the end of the program: %s", qUtf8Printable(failure));
    if (unsaved.isEmpty())
        return;
    const QString recovery = writeRecoveryFile(unsaved);
    QString message;
    if (!recovery.isEmpty()) {
        qWarning("What could not be saved is in %s", qUtf8Printable(recovery));
        message = QStringLiteral("^_^ 有修改没能保存到资料文件中，已另存到：\n%1").arg(recovery);
    } else {
        QStringList lost;
        for (const DataConnection::PendingEdit& e : unsaved)
            lost << e.describe();
        qWarning("The recovery file could not be written either");
        message = QStringLiteral("^_^ 有修改没能保存，也没能另存到你的主文件夹：\n%1")
                      .arg(lost.join('\n'));
    }
    if (by == EndingBy::Launcher)
        dialogs().messageBox(message, MsgButtons::Ok, MsgIcon::Exclamation);
}

void endProgramAtOnce() {
    leaveAllWindows(EndingBy::Signal);
    QCoreApplication::exit(0);
}

} // namespace yz
