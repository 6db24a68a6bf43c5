#include "app/startup.h"
#include "ui/fonts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    yz::installFontSubstitutions();
    return yz::runProgram(app);
}
