#include "filedialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace yz {
namespace {

QString startFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::optional<QString> answer(const QString& chosen) {
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

class DesktopFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(const QString& caption, const QString& filter,
                                    QWidget* parent) override {
        return answer(QFileDialog::getOpenFileName(parent, caption, startFolder(), filter));
    }
    std::optional<QString> saveFile(const QString& caption, const QString& suggested,
                                    const QString& filter, QWidget* parent) override {
        return answer(QFileDialog::getSaveFileName(
            parent, caption, QDir(startFolder()).filePath(suggested), filter));
    }
    std::optional<QString> chooseFolder(const QString& caption, QWidget* parent) override {
        return answer(QFileDialog::getExistingDirectory(parent, caption, startFolder()));
    }
};

std::unique_ptr<FileDialogs>& installed() {
    static std::unique_ptr<FileDialogs> d = std::make_unique<DesktopFileDialogs>();
    return d;
}

} // namespace

FileDialogs& fileDialogs() {
    return *installed();
}

void setFileDialogs(std::unique_ptr<FileDialogs> d) {
    installed() = d ? std::move(d) : std::make_unique<DesktopFileDialogs>();
}

} // namespace yz
