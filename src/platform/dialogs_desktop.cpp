#include "desktophandler.h"
#include "dialogs.h"
#include "fontdialog.h"
#include "services.h"
#include "versiondialog.h"

#include <QColorDialog>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace yz {
namespace {

class DesktopDialogs final : public Dialogs {
public:
    MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override {
        QMessageBox box;
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        }
        switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        }
        const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
            {QMessageBox::Ok, "确定"},
            {QMessageBox::Cancel, "取消"},
            {QMessageBox::Yes, "是(&Y)"},
            {QMessageBox::No, "否(&N)"}};
        for (const auto& [button, caption] : captions)
            if (QAbstractButton* b = box.button(button))
                b->setText(QString::fromUtf8(caption));
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        default:
            return MsgResult::Ok;
        }
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override {
        QInputDialog box;
        box.setWindowTitle(title.isEmpty() ? kAppTitle : title);
        box.setLabelText(prompt);
        box.setTextValue(defaultText);
        box.setOkButtonText(QStringLiteral("确定"));
        box.setCancelButtonText(QStringLiteral("取消"));
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.textValue();
    }

    std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent) override {
        FontColorDialog dialog(initial, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.choice();
    }

    std::optional<QColor> chooseColor(const QColor& initial, QWidget* parent) override {
        QColor c = QColorDialog::getColor(initial, parent, QStringLiteral("颜色"));
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }

    bool choosePrinter(QPrinter& printer, bool selectionPreset, QWidget* parent) override {
        QPrintDialog dlg(&printer, parent);
        if (selectionPreset) {
            dlg.setOption(QAbstractPrintDialog::PrintSelection, true);
            printer.setPrintRange(QPrinter::Selection);
        }
        return dlg.exec() == QDialog::Accepted;
    }

    VersionChoice chooseVersion(const VersionQuestion& question) override {
        VersionDialog dialog(question);
        dialog.exec();
        return dialog.choice();
    }
};

class DesktopShell final : public Shell {
public:
    // xdg-open starts whether or not anything takes the target, so the
    // desktop is asked first.
    bool open(const QString& target, int) override {
        const QUrl url = QUrl::fromUserInput(target);
        return url.isValid() && desktopCanOpen(url) && QDesktopServices::openUrl(url);
    }
};

class DesktopScreen final : public Screen {
public:
    QSize sizePx() const override {
        const QScreen* s = QGuiApplication::primaryScreen();
        return s ? s->size() : QSize(1024, 768);
    }
    QPoint cursorPx() const override { return QCursor::pos(); }
};

// The desktop's default handler for .docx (LibreOffice Writer here, Word on Windows).
class DesktopWordProcessor final : public WordProcessor {
public:
    bool openDocument(const QString& path) override {
        const QUrl url = QUrl::fromLocalFile(path);
        return QFileInfo::exists(path) && desktopCanOpen(url) && QDesktopServices::openUrl(url);
    }
};

std::unique_ptr<Dialogs>& dialogSlot() {
    static std::unique_ptr<Dialogs> slot;
    return slot;
}

} // namespace

Dialogs& dialogs() {
    auto& slot = dialogSlot();
    if (!slot)
        slot = std::make_unique<DesktopDialogs>();
    return *slot;
}

void setDialogs(std::unique_ptr<Dialogs> d) {
    dialogSlot() = std::move(d);
}

void installDesktopServices() {
    services().shell = std::make_unique<DesktopShell>();
    services().screen = std::make_unique<DesktopScreen>();
    services().word = std::make_unique<DesktopWordProcessor>();
}

} // namespace yz
