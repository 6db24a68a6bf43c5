#include "textpane.h"

#include "reading/exportreport.h"
#include "reading/exporttoword.h"
#include "reading/printrichtext.h"

#include "platform/dialogs.h"
#include "ui/controls.h"
#include "ui/patterns.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextEdit>

namespace yz {
namespace {

// What the font dialog's answer gives the selection, in the order the
// program has always applied it: name, size, bold, italic, strike-out,
// underline, then the text colour.
QTextCharFormat chosenLook(const FontChoice& chosen) {
    const QFont& font = chosen.font;
    QTextCharFormat look;
    if (!font.family().isEmpty())
        look.setFontFamilies({font.family()});
    if (font.pointSizeF() > 0)
        look.setFontPointSize(font.pointSizeF());
    look.setFontWeight(font.weight());
    look.setFontItalic(font.italic());
    look.setFontStrikeOut(font.strikeOut());
    look.setFontUnderline(font.underline());
    if (chosen.color.isValid())
        look.setForeground(chosen.color);
    return look;
}

} // namespace

void setPaneBackground(QTextEdit* pane, const QColor& colour) {
    // The text's own area is the viewport, which does not take a change back
    // to the application's colour from its parent: it is told as well.
    for (QWidget* w : {static_cast<QWidget*>(pane), pane->viewport()}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour);
        w->setPalette(p);
    }
}

QColor paneBackground(const QTextEdit* pane) {
    return pane->palette().color(QPalette::Base);
}

FontChoice textLook(const QTextEdit* pane) {
    QTextCursor first(pane->document());
    first.movePosition(QTextCursor::NextCharacter);
    const QTextCharFormat format = first.charFormat();
    FontChoice look{format.font().resolve(pane->document()->defaultFont()),
                    pane->palette().color(QPalette::Text)};
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        look.color = format.foreground().color();
    return look;
}

void prepareTextPane(QTextEdit* pane) {
    pane->setReadOnly(true);
    pane->setFont(QFont(QStringLiteral("宋体"), 9));
    QPalette p = pane->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, Qt::transparent);
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::Text));
    pane->setPalette(p);
    setPaneBackground(pane, ui::inactiveCaptionText());
}

void selectWholeText(QTextEdit* pane) {
    QScrollBar* bar = pane->verticalScrollBar();
    const int at = bar->value();
    QTextCursor c = pane->textCursor();
    c.select(QTextCursor::Document);
    pane->setTextCursor(c);
    bar->setValue(at);
}

TextPaneActions::TextPaneActions(QWidget* window, QList<QTextEdit*> panes, QTextEdit* lookPane)
    : QObject(window), window_(window), lookPane_(lookPane) {
    for (QTextEdit* p : panes)
        panes_.append(p);
    if (!lookPane_ && !panes.isEmpty())
        lookPane_ = panes.first();
}

QList<QTextEdit*> TextPaneActions::livePanes() const {
    QList<QTextEdit*> out;
    for (const QPointer<QTextEdit>& p : panes_)
        if (p)
            out.append(p);
    return out;
}

void TextPaneActions::setEditButton(QAbstractButton* button, const EditLooks& looks) {
    editButton_ = button;
    editLooks_ = looks;
    connect(button, &QAbstractButton::clicked, this, &TextPaneActions::toggleEdit);
}

bool TextPaneActions::isEditing() const {
    return editButton_ && editButton_->text() == kSaveCaption;
}

void TextPaneActions::settleLock() {
    const bool editing = isEditing();
    for (QTextEdit* p : livePanes())
        p->setReadOnly(!editing);
}

void TextPaneActions::toggleEdit() {
    if (!editButton_)
        return;
    const bool startEditing = editButton_->text() == kEditCaption;
    const QString caption = startEditing ? kSaveCaption : kEditCaption;
    editButton_->setText(caption);
    editButton_->setToolTip(caption);
    for (QTextEdit* p : livePanes()) {
        p->setReadOnly(!startEditing);
        setPaneBackground(p, startEditing ? ui::windowBackground() : editLooks_.lockedBackground);
        const QString tip = startEditing ? editLooks_.editingTip : editLooks_.lockedTip;
        if (!tip.isEmpty())
            p->setToolTip(tip);
    }
}

void TextPaneActions::chooseFont() {
    const FontChoice current = lookPane_ ? textLook(lookPane_) : FontChoice{};
    const std::optional<FontChoice> chosen = dialogs().chooseFont(current, window_);
    const QList<QTextEdit*> panes = livePanes();
    for (QTextEdit* p : panes)
        selectWholeText(p);
    if (!chosen) {
        settleLock();
        return;
    }
    const QTextCharFormat look = chosenLook(*chosen);
    for (QTextEdit* p : panes) {
        p->mergeCurrentCharFormat(look);
        p->setReadOnly(true);
    }
}

void TextPaneActions::chooseBackground() {
    const QColor current = lookPane_ ? paneBackground(lookPane_) : QColor();
    const std::optional<QColor> chosen = dialogs().chooseColor(current, window_);
    if (!chosen || !chosen->isValid()) {
        settleLock();
        return;
    }
    for (QTextEdit* p : livePanes()) {
        setPaneBackground(p, *chosen);
        p->setReadOnly(true);
    }
}

void TextPaneActions::restoreDisplay() {
    QTextCharFormat look;
    if (!restoreFamily_.isEmpty())
        look.setFontFamilies({restoreFamily_});
    look.setFontPointSize(9);
    look.setForeground(ui::buttonText());
    for (QTextEdit* p : livePanes()) {
        p->setReadOnly(true);
        selectWholeText(p);
        p->mergeCurrentCharFormat(look);
        setPaneBackground(p, ui::inactiveCaptionText());
    }
}

void TextPaneActions::print(QTextEdit* pane) {
    if (!pane)
        return;
    PrintRichText(pane);
    settleLock();
}

void TextPaneActions::exportText(QTextEdit* pane) {
    if (pane)
        exportAndReport(pane->toPlainText());
}

} // namespace yz
