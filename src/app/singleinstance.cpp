#include "singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace yz {
namespace {

QString userName() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("user") : name;
}

QString instanceFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty() && QDir().mkpath(dir))
        return dir;
    return QDir::tempPath();
}

} // namespace

SingleInstance::SingleInstance(const QString& key, const QString& folder) {
    const QString dir = folder.isEmpty() ? instanceFolder() : folder;
    // The user's name keeps two users of a shared temporary folder apart.
    base_ = QDir(dir).filePath(key + QLatin1Char('-') + userName());
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Only a dead owner makes a lock stale, never its age: the program may run for days.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    server_.close();
    if (lock_)
        lock_->unlock();
}

bool SingleInstance::acquire() {
    if (lock_->isLocked())
        return true;
    if (lock_->tryLock(0))
        return takeOver();
    if (lock_->error() != QLockFile::LockFailedError)
        return takeOver(); // no lock can be made here at all: do not refuse to start
    if (otherAnswers())
        return false;
    // The lock names a live process that does not answer: not us.
    lock_->removeStaleLockFile();
    if (!lock_->tryLock(0))
        return false; // another start took it first
    return takeOver();
}

bool SingleInstance::otherAnswers() const {
    // The running instance listens a moment after it takes the lock; give a
    // program that is just starting time to answer.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1000) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool SingleInstance::takeOver() {
    QLocalServer::removeServer(socketPath());
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketPath());
    // A caller is only told that we run; the connection is closed at once.
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            s->disconnectFromServer();
            s->deleteLater();
        }
    });
    return true;
}

} // namespace yz
