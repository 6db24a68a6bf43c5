#include "userfiles.h"

#include "database.h"
#include "paths.h"
#include "schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace yz {
namespace {

// The cause of a failed file-system call, in the words the student reads.
QString causeOf(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入的权限");
    case EEXIST:
    case ENOTDIR:
        return QStringLiteral("同名的文件占住了这个位置");
    case EROFS:
        return QStringLiteral("所在的磁盘只能读、不能写");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘已满");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// Why `folder` cannot hold the student's files, or empty when it can: it is
// made where missing, then written to, since permission bits alone do not say
// whether a write succeeds (a read-only mount, another owner's folder).
QString folderFault(const QString& folder) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), ec);
    if (ec)
        return causeOf(ec.value());
    if (!QFileInfo(folder).isDir())
        return causeOf(ENOTDIR);
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".yanzhou-probe-%1").arg(getpid())));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return causeOf(errno);
    ::close(fd);
    ::unlink(probe.constData());
    return {};
}

// The copy is made under a temporary name and then given its own, so that a
// cut-short copy never looks like the student's file.
QString copyDelivered(const QString& delivered, const QString& copy) {
    QFile source(delivered);
    if (!source.copy(copy))
        return source.errorString();
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                    QFile::WriteUser);
    return {};
}

// The folder of this session's material where the per-user one cannot be
// used; removed with everything in it when the program ends.
QTemporaryDir* sessionFolder() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir)
        dir = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("yanzhou-XXXXXX")));
    return dir->isValid() ? dir.get() : nullptr;
}

// Why the material file at `path` cannot be used as `fileName`, or empty.
QString materialFault(const QString& path, const QString& fileName, const QString& password) {
    DataFailure failure;
    auto db = Database::openWithPassword(path, password, false, &failure);
    if (!db)
        return failure.text;
    for (const schema::Table& t : schema::tables())
        if (t.file == fileName && !db->hasTable(t.name))
            return QStringLiteral("文件中没有表 %1").arg(t.name);
    return {};
}

// The same for a delivered file, which is looked at through a temporary copy:
// opening a file of the installed tree read-write could change it.
QString deliveredFault(const QString& delivered, const QString& fileName, const QString& password) {
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(fileName);
    if (!scratch.isValid() || !QFile::copy(delivered, copy))
        return QStringLiteral("无法读取");
    return materialFault(copy, fileName, password);
}

} // namespace

QList<UserFileProblem> prepareUserFiles() {
    QList<UserFileProblem> problems;
    QList<UserCopy> copies = userCopies();
    if (copies.isEmpty())
        return problems;

    // The per-user folders first: where one cannot be used, the session goes
    // on with what it can read.
    useMaterialFolderForSession({});
    useDeliveredSettings(false);
    const QString materialFolder = QFileInfo(copies.first().copy).path();
    const QString settingsFolder = QFileInfo(copies.last().copy).path();
    QString sessionMaterial;
    if (const QString fault = folderFault(materialFolder); !fault.isEmpty()) {
        QTemporaryDir* session = sessionFolder();
        sessionMaterial = session ? session->path() : QString();
        problems.append({UserFileProblem::FolderUnusable,
                         QDir::toNativeSeparators(materialFolder),
                         QStringLiteral("^_^ 无法使用保存您的资料的文件夹：\n%1\n原因：%2。\n\n%3")
                             .arg(QDir::toNativeSeparators(materialFolder), fault,
                                  session ? QStringLiteral("这次先使用一份临时的资料，关闭程序后，"
                                                           "这次所做的修改不会保留。")
                                          : QStringLiteral("这次无法打开资料。")),
                         {},
                         {}});
    }
    bool deliveredSettings = false;
    if (const QString fault = folderFault(settingsFolder); !fault.isEmpty()) {
        deliveredSettings = true;
        problems.append({UserFileProblem::FolderUnusable,
                         QDir::toNativeSeparators(settingsFolder),
                         QStringLiteral("^_^ 无法使用保存您的设置的文件夹：\n%1\n原因：%2。\n\n"
                                        "这次先使用安装时附带的设置。")
                             .arg(QDir::toNativeSeparators(settingsFolder), fault),
                         {},
                         {}});
    }

    for (UserCopy& c : copies) {
        if (c.kind == UserCopy::Settings && deliveredSettings)
            continue;
        if (c.kind != UserCopy::Settings && !sessionMaterial.isEmpty())
            c.copy = QDir(sessionMaterial).filePath(QFileInfo(c.copy).fileName());
        if (QFileInfo::exists(c.copy) || QFileInfo(c.copy).isSymLink())
            continue; // the student's own: never overwritten
        if (!QFileInfo(c.delivered).isFile()) {
            problems.append({UserFileProblem::DeliveredMissing,
                             c.copy,
                             QStringLiteral("^_^ 安装的文件夹中缺少文件：\n%1\n\n"
                                            "无法为您准备这个文件，请重新安装砚舟书斋。")
                                 .arg(QDir::toNativeSeparators(c.delivered)),
                             c.delivered,
                             {}});
            continue;
        }
        if (const QString fault = copyDelivered(c.delivered, c.copy); !fault.isEmpty())
            problems.append({UserFileProblem::CopyFailed,
                             c.copy,
                             QStringLiteral("^_^ 无法把安装时附带的文件\n%1\n复制到\n%2\n原因：%3")
                                 .arg(QDir::toNativeSeparators(c.delivered),
                                      QDir::toNativeSeparators(c.copy), fault),
                             c.delivered,
                             {}});
    }
    useMaterialFolderForSession(sessionMaterial);
    useDeliveredSettings(deliveredSettings);
    return problems;
}

QList<UserFileProblem> checkUserMaterial() {
    QList<UserFileProblem> problems;
    const QList<UserCopy> copies = userCopies();
    if (copies.isEmpty())
        return problems; // a run folder: nothing of the student's to check
    const QString password = databasePassword();
    if (password.isEmpty())
        return problems; // every data connection reports the settings file itself
    for (const UserCopy& c : copies) {
        if (c.kind != UserCopy::Material)
            continue;
        const QString name = QFileInfo(c.copy).fileName();
        const QString inUse = dataFile(name);
        if (!QFileInfo::exists(inUse))
            continue; // reported when it could not be made
        const QString fault = materialFault(inUse, name, password);
        if (fault.isEmpty())
            continue;
        const QString file = QDir::toNativeSeparators(inUse);
        if (deliveredFault(c.delivered, name, password).isEmpty()) {
            const QString kept = keptNameFor(inUse);
            problems.append({UserFileProblem::InvalidMaterial, inUse,
                             QStringLiteral("^_^ 您的资料文件无法使用：\n%1\n原因：%2\n\n"
                                            "要换回安装时附带的资料吗？原来的文件不会删除，"
                                            "而是改名为 %3 留在同一个文件夹里。")
                                 .arg(file, fault, QFileInfo(kept).fileName()),
                             c.delivered, kept});
        } else {
            problems.append({UserFileProblem::DeliveredInvalid,
                             inUse,
                             QStringLiteral("^_^ 您的资料文件无法使用：\n%1\n原因：%2\n\n"
                                            "安装时附带的这个资料文件也打不开，请检查设置文件\n%3\n"
                                            "中的数据库密码，或者重新安装砚舟书斋。")
                                 .arg(file, fault, QDir::toNativeSeparators(settingsFile())),
                             c.delivered,
                             {}});
        }
    }
    return problems;
}

QString keptNameFor(const QString& file) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = QStringLiteral("%1.bad-%2").arg(file, stamp);
    for (int n = 2; QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(); ++n)
        kept = QStringLiteral("%1.bad-%2-%3").arg(file, stamp).arg(n);
    return kept;
}

QString restoreDeliveredFile(const UserFileProblem& problem) {
    QString kept = problem.keptAs;
    if (kept.isEmpty() || QFileInfo::exists(kept) || QFileInfo(kept).isSymLink())
        kept = keptNameFor(problem.file);
    // A plain rename would replace a file that appeared under the kept name
    // since; this one refuses to.
    const QByteArray from = QFile::encodeName(problem.file);
    const QByteArray to = QFile::encodeName(kept);
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL) // a file system without it: a link never replaces either
        done = ::link(from.constData(), to.constData()) == 0 ? ::unlink(from.constData()) : -1;
    if (done != 0) {
        const int error = errno;
        return QStringLiteral("^_^ 无法把\n%1\n改名为 %2：%3。\n资料文件保持原样。")
            .arg(QDir::toNativeSeparators(problem.file), QFileInfo(kept).fileName(),
                 causeOf(error));
    }
    if (const QString fault = copyDelivered(problem.delivered, problem.file); !fault.isEmpty())
        return QStringLiteral("^_^ 无法把安装时附带的文件\n%1\n复制到\n%2\n原因：%3\n"
                              "您原来的文件已改名为 %4。")
            .arg(QDir::toNativeSeparators(problem.delivered),
                 QDir::toNativeSeparators(problem.file), fault, QFileInfo(kept).fileName());
    return {};
}

} // namespace yz
