#include "audiolibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace yz::audio {
namespace {

// Never unloaded: back-end objects and their static state live in it until the
// process ends.
QLibrary* loadLibrary() {
    QStringList names;
    // The program's folder first, so that a copy elsewhere on the search path
    // never stands in for the one delivered with it. Without an application
    // object (some tests) the folder is unknown.
    if (QCoreApplication::instance())
        names << QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kLibraryName));
    names << QLatin1String(kLibraryName);
    QString errors;
    for (const QString& name : std::as_const(names)) {
        auto* library = new QLibrary(name);
        if (library->load())
            return library;
        errors += QLatin1Char('\n') + library->errorString();
        delete library;
    }
    qWarning("Sound and speech are silent: %s", qUtf8Printable(errors));
    return nullptr;
}

} // namespace

QFunctionPointer resolveBackEnd(const char* function) {
    static QLibrary* const library = loadLibrary();
    return library ? library->resolve(function) : nullptr;
}

} // namespace yz::audio
