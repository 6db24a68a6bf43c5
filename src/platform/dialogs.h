#pragma once
// Message and input boxes, and the font, colour and print dialogs: windows ask
// through this interface so that tests can answer in their place.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace yz {

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { Ok, Cancel, Yes, No };

// The title of a message box that names none.
inline const QString kAppTitle = QStringLiteral("砚舟书斋");

// A font with the colour of its text: what the font dialog opens on and
// returns (family, style, size, strikeout, underline and colour).
struct FontChoice {
    QFont font;
    QColor color;
};

// Two versions of one record: the one edited in this window and the one
// another window saved meanwhile, field by field.
struct VersionQuestion {
    QString text;
    QStringList fields;
    QStringList mine;
    QStringList stored;
};
enum class VersionChoice { Mine, Stored, Back };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult messageBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None,
                                 const QString& title = kAppTitle) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = kAppTitle,
                                            const QString& defaultText = {}) = 0;
    // The font dialog with its effects, the text colour among them; it opens
    // on `initial`. nullopt when the user cancels.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial, QWidget* parent) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial, QWidget* parent) = 0;
    // Lets the user set up the printer; false when cancelled. With
    // selectionPreset the "selection" range is offered and preselected.
    virtual bool choosePrinter(QPrinter& printer, bool selectionPreset, QWidget* parent) = 0;
    // Which version of a record to keep; Back keeps neither for now (the
    // edit stays, unsaved). A plain message box unless a back-end shows both
    // versions side by side.
    virtual VersionChoice chooseVersion(const VersionQuestion& question);
};

// The two versions as one text, field by field (for a plain message box).
QString versionsText(const VersionQuestion& question);

Dialogs& dialogs();
void setDialogs(std::unique_ptr<Dialogs> d);

// Puts the desktop's shell, screen, word processor and dialogs in place of the
// silent defaults; called once by main.
void installDesktopServices();

} // namespace yz
