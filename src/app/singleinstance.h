#pragma once
// One running program per user. A lock file in the user's runtime folder says
// who runs; the running program also answers on a local socket beside it, so
// that a lock left behind by a crashed run (whose process number the system
// may have handed to another program since) never blocks the next start.

#include <QLockFile>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace yz {

class SingleInstance {
public:
    // folder: where the lock and socket live; empty for the user's runtime
    // folder (the temporary folder, with the user's name, where there is none).
    explicit SingleInstance(const QString& key = QStringLiteral("yanzhou"),
                            const QString& folder = {});
    ~SingleInstance();

    // True when this is the only running instance; it then holds the lock
    // until it is destroyed or the process ends.
    bool acquire();

    QString lockPath() const { return base_ + QStringLiteral(".lock"); }
    QString socketPath() const { return base_ + QStringLiteral(".socket"); }

private:
    bool otherAnswers() const;
    bool takeOver();

    QString base_;
    std::unique_ptr<QLockFile> lock_;
    // A plain Unix socket rather than QLocalServer, which would bring Qt Network
    // and its Kerberos and proxy libraries into every start.
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> answering_;
};

} // namespace yz
