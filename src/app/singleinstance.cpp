#include "singleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// False when the path does not fit a socket address.
bool socketAddress(const QString& path, sockaddr_un* address) {
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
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
    answering_.reset();
    if (listener_ >= 0) {
        ::close(listener_);
        QFile::remove(socketPath());
    }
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
    sockaddr_un address;
    if (!socketAddress(socketPath(), &address))
        return false;
    // The running instance listens a moment after it takes the lock; give a
    // program that is just starting time to answer.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1000) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool answered =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (answered)
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool SingleInstance::takeOver() {
    sockaddr_un address;
    QFile::remove(socketPath());
    if (!socketAddress(socketPath(), &address))
        return true; // runs all the same; a later start then waits a second and takes over
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0)
        return true;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0) {
        ::close(listener_);
        listener_ = -1;
        return true;
    }
    // Only the user's own programs may ask.
    ::chmod(address.sun_path, S_IRUSR | S_IWUSR);
    // A caller is only told that we run; the connection is closed at once.
    answering_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    QObject::connect(answering_.get(), &QSocketNotifier::activated, answering_.get(), [this] {
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
            ::close(fd);
    });
    return true;
}

} // namespace yz
