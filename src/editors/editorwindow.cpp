#include "editorwindow.h"

#include "platform/dialogs.h"
#include "store/dataconnection.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/pendingedits.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>

static void initEditorResources() {
    Q_INIT_RESOURCE(editors);
}

namespace yz::editors {

QCursor editorPointer() {
    static const QCursor pointer(
        ui::svgPicture(QStringLiteral(":/editors/pointer.svg"), QSize(32, 32)), 1, 1);
    return pointer;
}

QFont headingFont() {
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(10.5);
    f.setBold(true);
    return f;
}

EditorWindow::EditorWindow(const QString& name, QWidget* parent)
    : QWidget(parent), Data1(new DataConnection(this)), session_(*Data1) {
    initEditorResources();
    setObjectName(name);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setCaption(QStringLiteral("Data1"));
    // The design's form font, so that captions measure as they were drawn.
    setFont(QFont(QStringLiteral("宋体"), 9));
    connect(Data1, &DataConnection::error, this, &EditorWindow::showDataError);
    // An empty table shows a blank form, and every arrow keeps it one.
    Data1->setAddNewWhenEmpty(true);
    connect(Data1, &DataConnection::leaving, this, [this](DataConnection::Action, bool& stay) {
        if (!mayLeaveRecord())
            stay = true;
    });
    ui::askWhichVersionToKeep(Data1);
}

EditorWindow::~EditorWindow() {
    closeConnection();
}

void EditorWindow::closeConnection() {
    // Nobody is asked about an incomplete new record now: it is stored.
    disconnect(Data1, &DataConnection::leaving, this, nullptr);
    Data1->close();
}

bool EditorWindow::mayLeaveNewRecord() {
    if (!Data1->isAdding() || !Data1->isDirty())
        return true;
    const std::optional<QString> message = incompleteMessage();
    if (!message)
        return true;
    if (dialogs().messageBox(*message +
                                 QStringLiteral("\n\n这条新记录还没有填写完整。"
                                                "返回继续填写吗？\n（选“否”将放弃这条新记录。）"),
                             MsgButtons::YesNo, MsgIcon::Exclamation) != MsgResult::No)
        return false;
    Data1->cancelUpdate();
    return true;
}

bool EditorWindow::mayLeaveRecord() {
    if (!mayLeaveNewRecord())
        return false;
    if (!Data1->isDirty())
        return true;
    const std::optional<QString> warning = writeWarning();
    if (!warning)
        return true;
    return dialogs().messageBox(*warning +
                                    QStringLiteral("\n\n返回修改吗？\n（选“否”将照样保存。）"),
                                MsgButtons::YesNo, MsgIcon::Exclamation) == MsgResult::No;
}

EditorWindow::OperationButtons EditorWindow::buildOperations(QWidget* parent,
                                                             const OperationLook& look,
                                                             const QRect& place,
                                                             const QString& closeReturnsTo) {
    OperationButtons b;
    b.frame = new QGroupBox(QStringLiteral("选择操作"), parent);
    b.frame->setObjectName(look.frameName);
    ui::place(b.frame, place.left(), place.top(), place.width(), place.height());
    if (look.blueBoldCaption) {
        QFont f(QStringLiteral("宋体"), 9);
        f.setBold(true);
        b.frame->setFont(f);
        ui::setTextColor(b.frame, Qt::blue);
    }

    // Four buttons share the frame's height under its caption.
    const int captionTwips = 270;
    const int step = (place.height() - captionTwips - 90) / 4;
    const int width = place.width() - 300;
    const auto button = [&](const QString& name, const QString& caption, const QString& tooltip,
                            int row, bool pointer) {
        QPushButton* p = ui::makeButton(b.frame, name, caption, tooltip);
        QFont plain(QStringLiteral("宋体"), 9);
        plain.setBold(false); // not the frame's bold caption
        p->setFont(plain);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Button, look.buttonBack);
        ui::setEnabledColour(pal, QPalette::ButtonText, ui::buttonText());
        p->setPalette(pal);
        if (pointer)
            p->setCursor(editorPointer());
        ui::place(p, 150, captionTwips + row * step, width, step - 45);
        return p;
    };
    b.cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("清 空"), look.addTooltip, 0, true);
    b.cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("删 除"), look.deleteTooltip,
                         1, look.pointerOnAll);
    b.Command1 = button(QStringLiteral("Command1"), QStringLiteral("添加其他"),
                        QStringLiteral("添加其他数据"), 2, true);
    b.cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("关闭窗口"),
                        QStringLiteral("关闭窗口"), 3, look.pointerOnAll);
    connect(b.Command1, &QPushButton::clicked, this,
            [this] { leaveTo(QStringLiteral("frmuseradd")); });
    connect(b.cmdClose, &QPushButton::clicked, this,
            [this, closeReturnsTo] { leaveTo(closeReturnsTo); });
    return b;
}

void EditorWindow::leaveTo(const QString& window) {
    ui::handOver(this, window);
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (!mayLeaveRecord() || !ui::writeBeforeClosing({Data1})) {
        event->ignore();
        return;
    }
    closing();
    Data1->close();
    event->accept();
}

void EditorWindow::showDataError(DataError, const QString& text) {
    dialogs().messageBox(dataErrorMessage(text), MsgButtons::Ok, MsgIcon::None);
}

} // namespace yz::editors
