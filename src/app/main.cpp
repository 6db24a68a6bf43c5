#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yanzhou"));
    yz::installDesktopServices();
    QLabel placeholder(QStringLiteral("砚舟书斋"));
    placeholder.setObjectName(QStringLiteral("frmbegin"));
    placeholder.show();
    return app.exec();
}
