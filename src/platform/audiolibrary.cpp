#include "audiolibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>

#include <dlfcn.h>
#include <link.h>

namespace yz::audio {
namespace {

// The library as the dynamic loader finds it from the program: dlopen called
// from here (not from QtCore, as QLibrary's own is) searches the executable's
// run path, which in an installed program names the private library folder
// relative to the executable. The full path of what it found, or empty; the
// object stays loaded for QLibrary to take up by that path.
QString fromRunPath() {
    const QByteArray name = QByteArray("lib") + kLibraryName + ".so";
    void* handle = dlopen(name.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return {};
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        return QFile::decodeName(map->l_name);
    dlclose(handle);
    return {};
}

QLibrary* tryLoad(const QString& name, QString& errors) {
    auto* library = new QLibrary(name);
    if (library->load())
        return library;
    errors += QLatin1Char('\n') + library->errorString();
    delete library;
    return nullptr;
}

// Never unloaded: back-end objects and their static state live in it until the
// process ends.
QLibrary* loadLibrary() {
    QString errors;
    // The program's folder first, so that a copy elsewhere on the search path
    // never stands in for the one delivered with it. Without an application
    // object (some tests) the folder is unknown.
    if (QCoreApplication::instance())
        if (QLibrary* l = tryLoad(
                QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kLibraryName)),
                errors))
            return l;
    if (const QString found = fromRunPath(); !found.isEmpty())
        if (QLibrary* l = tryLoad(found, errors))
            return l;
    if (QLibrary* l = tryLoad(QLatin1String(kLibraryName), errors))
        return l;
    qWarning("Sound and speech are silent: %s", qUtf8Printable(errors));
    return nullptr;
}

} // namespace

QFunctionPointer resolveBackEnd(const char* function) {
    static QLibrary* const library = loadLibrary();
    return library ? library->resolve(function) : nullptr;
}

} // namespace yz::audio
