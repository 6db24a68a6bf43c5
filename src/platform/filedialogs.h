#pragma once
// The open, save and folder dialogs: windows ask through this interface so
// that tests can answer in their place.

#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace yz {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // nullopt when the user cancels.
    virtual std::optional<QString> openFile(const QString& caption, const QString& filter,
                                            QWidget* parent) = 0;
    virtual std::optional<QString> saveFile(const QString& caption, const QString& suggested,
                                            const QString& filter, QWidget* parent) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, QWidget* parent) = 0;
};

// The desktop's dialogs unless a test put others in place.
FileDialogs& fileDialogs();
void setFileDialogs(std::unique_ptr<FileDialogs> d);

namespace doubles {

// Answers from the values a test sets; nullopt cancels.
class ScriptedFileDialogs final : public FileDialogs {
public:
    std::optional<QString> openFile(const QString&, const QString&, QWidget*) override {
        ++asked;
        return open;
    }
    std::optional<QString> saveFile(const QString&, const QString& suggested, const QString&,
                                    QWidget*) override {
        ++asked;
        lastSuggested = suggested;
        return save;
    }
    std::optional<QString> chooseFolder(const QString&, QWidget*) override {
        ++asked;
        return folder;
    }
    std::optional<QString> open, save, folder;
    QString lastSuggested;
    int asked = 0;
};

} // namespace doubles
} // namespace yz
