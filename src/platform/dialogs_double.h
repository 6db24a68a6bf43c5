#pragma once
// A Dialogs double: records every box and answers from queues the test fills.

#include "dialogs.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

namespace yz::doubles {

class ScriptedDialogs final : public Dialogs {
public:
    struct Box {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        QString title;
    };

    MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title) override {
        boxes.append({text, buttons, icon, title});
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == MsgButtons::YesNo ? MsgResult::Yes : MsgResult::Ok;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString&) override {
        prompts.append({prompt, title});
        if (inputs.isEmpty())
            return std::nullopt;
        return inputs.takeFirst();
    }
    std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget*) override {
        ++fontAsked;
        fontOpenedOn = initial;
        return font;
    }
    std::optional<QColor> chooseColor(const QColor&, QWidget*) override {
        ++colorAsked;
        return color;
    }
    // Prints to printToFile (a PDF) when set; cancels when it is empty.
    bool choosePrinter(QPrinter& printer, bool selectionPreset, QWidget*) override {
        printAskedWithSelection.append(selectionPreset);
        if (printToFile.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToFile);
        printer.setPrintRange(printSelection ? QPrinter::Selection : QPrinter::AllPages);
        return true;
    }

    // Answers from versionAnswers; Back when it is empty.
    VersionChoice chooseVersion(const VersionQuestion& question) override {
        versionQuestions.append(question);
        if (versionAnswers.isEmpty())
            return VersionChoice::Back;
        return versionAnswers.takeFirst();
    }

    QList<VersionQuestion> versionQuestions;
    QList<VersionChoice> versionAnswers;
    QList<Box> boxes;
    QList<MsgResult> answers;
    QList<std::optional<QString>> inputs;
    QList<QPair<QString, QString>> prompts;
    std::optional<FontChoice> font; // nullopt: the font dialog is cancelled
    FontChoice fontOpenedOn;
    std::optional<QColor> color;
    int fontAsked = 0;
    int colorAsked = 0;
    QString printToFile;
    bool printSelection = false;
    QList<bool> printAskedWithSelection;
};

} // namespace yz::doubles
