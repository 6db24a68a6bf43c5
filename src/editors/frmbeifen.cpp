#include "frmbeifen.h"

#include "editors/editorwindow.h"

#include "platform/dialogs.h"
#include "platform/filedialogs.h"
#include "store/materialio.h"
#include "store/paths.h"
#include "store/safekeeping.h"
#include "store/schema.h"
#include "ui/controls.h"
#include "ui/patterns.h"
#include "ui/twips.h"
#include "ui/windows.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace yz::editors {
namespace {

using ui::place;

const QColor kBack(208, 238, 102);
const QColor kButtonBack(192, 255, 255);
const QString kPrompt = QStringLiteral("砚舟提示");
const QString kTimeShown = QStringLiteral("yyyy-MM-dd HH:mm:ss");

const QStringList& materialFiles() {
    static const QStringList files{schema::kMainFile, schema::kClassicsFile,
                                   schema::kQuestionsFile};
    return files;
}

QString logPath() {
    return safekeeping::deletedLogPath(dataFile(schema::kMainFile));
}

QString backupsPath() {
    return safekeeping::backupFolder(dataFile(schema::kMainFile));
}

QTreeWidget* makeList(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(true);
    return list;
}

} // namespace

void installBackupFailureReports() {
    safekeeping::setFailureReporter([](const QString& text) {
        // Shown once the write that met it is done, never in its middle.
        QTimer::singleShot(
            0, [text] { dialogs().messageBox(text, MsgButtons::Ok, MsgIcon::Exclamation); });
    });
}

frmbeifen::frmbeifen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmbeifen"));
    buildWindow();
    reload();
}

void frmbeifen::buildWindow() {
    setWindowTitle(QStringLiteral("砚舟书斋           --数据备份、恢复与导入导出--"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(ui::px(8130), ui::px(6600));
    move(ui::px(2430), ui::px(1485));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBack);
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("宋体"), 9));

    auto* heading = ui::makeLabel(this, QStringLiteral("Label1"),
                                  QStringLiteral("数据备份与恢复、资料导入导出"));
    heading->setFont(headingFont());
    ui::setTextColor(heading, Qt::red);
    place(heading, 300, 180, 4200, 300);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    place(SSTab1, 120, 570, 5940, 5130);

    List1 = makeList(SSTab1, QStringLiteral("List1"),
                     {QStringLiteral("表"), QStringLiteral("标题"), QStringLiteral("删除时间"),
                      QStringLiteral("状态")});
    List1->setToolTip(QStringLiteral("选中一条删除的记录，点击“恢复记录”"));
    SSTab1->addTab(List1, QStringLiteral("删除的记录"));

    List2 = makeList(SSTab1, QStringLiteral("List2"),
                     {QStringLiteral("文件"), QStringLiteral("备份时间"), QStringLiteral("大小")});
    List2->setToolTip(QStringLiteral("选中一个备份，点击“恢复文件”"));
    SSTab1->addTab(List2, QStringLiteral("自动备份"));

    auto* io = new QWidget(SSTab1);
    io->setObjectName(QStringLiteral("Picture1"));
    auto* label = ui::makeLabel(io, QStringLiteral("Label2"), QStringLiteral("导出内容："));
    place(label, 120, 165, 900, 255);
    Combo1 = new QComboBox(io);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setToolTip(QStringLiteral("选择要导出的表或整个数据库文件"));
    for (const QString& file : materialFiles()) {
        Combo1->addItem(QStringLiteral("%1（整个文件，每表一个文本文件）").arg(file),
                        QStringList{file});
        for (const schema::Table& t : schema::tables())
            if (t.file == file && t.filledFrom.isEmpty())
                Combo1->addItem(QStringLiteral("%1：%2").arg(file, t.name),
                                QStringList{file, t.name});
    }
    place(Combo1, 1020, 120, 4500, 300);
    Text1 = new QPlainTextEdit(io);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setPlaceholderText(
        QStringLiteral("导出的文件是 UTF-8 编码的文本，每条记录以“====”行开始。\n"
                       "导入时每条记录先按规则检查：答案字母、空字段、字数、重复的记录；"
                       "不合格的记录会被跳过，这里列出文件、行号、字段和原因。"));
    place(Text1, 120, 570, 5580, 4000);
    SSTab1->addTab(io, QStringLiteral("导入导出"));

    Frame2 = new QGroupBox(QStringLiteral("选择操作"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    QFont bold(QStringLiteral("宋体"), 9);
    bold.setBold(true);
    Frame2->setFont(bold);
    ui::setTextColor(Frame2, Qt::blue);
    place(Frame2, 6240, 570, 1695, 5130);
    int row = 0;
    const auto button = [&](const QString& name, const QString& caption, const QString& tooltip) {
        QPushButton* p = ui::makeButton(Frame2, name, caption, tooltip);
        p->setFont(QFont(QStringLiteral("宋体"), 9));
        QPalette bp = p->palette();
        bp.setColor(QPalette::Button, kButtonBack);
        bp.setColor(QPalette::ButtonText, ui::buttonText());
        p->setPalette(bp);
        p->setCursor(editorPointer());
        place(p, 150, 360 + row++ * 600, 1395, 450);
        return p;
    };
    cmdRestore = button(QStringLiteral("cmdRestore"), QStringLiteral("恢复记录"),
                        QStringLiteral("把选中的删除记录恢复为一条新记录"));
    cmdRestoreFile = button(QStringLiteral("cmdRestoreFile"), QStringLiteral("恢复文件"),
                            QStringLiteral("用选中的备份替换整个数据库文件"));
    cmdExport = button(QStringLiteral("cmdExport"), QStringLiteral("导 出"),
                       QStringLiteral("把选择的表或文件导出为文本"));
    cmdImport = button(QStringLiteral("cmdImport"), QStringLiteral("导 入"),
                       QStringLiteral("从文本文件导入记录"));
    cmdClose =
        button(QStringLiteral("cmdClose"), QStringLiteral("关闭窗口"), QStringLiteral("关闭窗口"));

    auto* hint = ui::makeLabel(this, QStringLiteral("Label3"),
                               QStringLiteral("【每次运行后第一次修改资料前自动备份；"
                                              "删除的记录都先记入删除记录文件】"));
    ui::setTextColor(hint, Qt::blue);
    place(hint, 120, 5850, 7815, 255);
    auto* where = ui::makeLabel(this, QStringLiteral("Label4"));
    where->setText(QStringLiteral("备份文件夹：%1").arg(QDir::toNativeSeparators(backupsPath())));
    where->setToolTip(QStringLiteral("删除记录文件：%1").arg(QDir::toNativeSeparators(logPath())));
    ui::setTextColor(where, QColor(0, 0, 128));
    place(where, 120, 6150, 7815, 255);

    connect(cmdRestore, &QPushButton::clicked, this, &frmbeifen::restoreRecord);
    connect(cmdRestoreFile, &QPushButton::clicked, this, &frmbeifen::restoreFile);
    connect(cmdExport, &QPushButton::clicked, this, &frmbeifen::exportChosen);
    connect(cmdImport, &QPushButton::clicked, this, &frmbeifen::importFile);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmbeifen::reload() {
    List1->clear();
    QString error;
    const auto deleted = safekeeping::readDeletedLog(logPath(), &error);
    // Newest first: the record just deleted is the one most often wanted back.
    for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) {
        auto* item =
            new QTreeWidgetItem(List1, {it->table, it->title(), it->time.toString(kTimeShown),
                                        it->restored ? QStringLiteral("已恢复") : QString()});
        item->setData(0, Qt::UserRole, it->line);
        item->setToolTip(1, it->title());
    }
    List2->clear();
    for (const safekeeping::Backup& b : safekeeping::listBackups(backupsPath())) {
        auto* item = new QTreeWidgetItem(
            List2, {b.material, b.time.toString(kTimeShown),
                    QStringLiteral("%1 KB").arg((QFileInfo(b.path).size() + 1023) / 1024)});
        item->setData(0, Qt::UserRole, b.path);
    }
    for (QTreeWidget* list : {List1, List2}) {
        for (int c = 0; c < list->columnCount() - 1; ++c)
            list->resizeColumnToContents(c);
        if (list->topLevelItemCount() > 0)
            list->setCurrentItem(list->topLevelItem(0));
    }
    List1->setColumnWidth(1, qMin(List1->columnWidth(1), ui::px(2400)));
    if (!error.isEmpty())
        note(error);
}

void frmbeifen::note(const QString& text) {
    Text1->appendPlainText(text);
}

void frmbeifen::restoreRecord() {
    QTreeWidgetItem* item = List1->currentItem();
    if (!item) {
        dialogs().messageBox(QStringLiteral("^_^ 请先在“删除的记录”中选择一条记录！"),
                             MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const int line = item->data(0, Qt::UserRole).toInt();
    const auto deleted = safekeeping::readDeletedLog(logPath());
    const auto it = std::find_if(deleted.begin(), deleted.end(),
                                 [line](const auto& d) { return d.line == line; });
    if (it == deleted.end())
        return reload();
    QString ask = QStringLiteral("确定要把表“%1”中删除的记录\n“%2”\n恢复为一条新记录吗？")
                      .arg(it->table, it->title());
    if (it->restored)
        ask = QStringLiteral("这条记录已经恢复过一次。\n") + ask;
    if (dialogs().messageBox(ask, MsgButtons::YesNo, MsgIcon::Question, kPrompt) != MsgResult::Yes)
        return;
    QString error;
    if (safekeeping::restoreRecord(logPath(), *it, &error) < 0) {
        dialogs().messageBox(QStringLiteral("^_^ 恢复失败：%1").arg(error), MsgButtons::Ok,
                             MsgIcon::Exclamation);
        return;
    }
    reload();
    dialogs().messageBox(QStringLiteral("记录“%1”已恢复到表“%2”（%3）。打开的窗口刷新后即可看到。")
                             .arg(it->title(), it->table, it->file),
                         MsgButtons::Ok, MsgIcon::Information, kPrompt);
}

void frmbeifen::restoreFile() {
    QTreeWidgetItem* item = List2->currentItem();
    if (!item) {
        dialogs().messageBox(QStringLiteral("^_^ 请先在“自动备份”中选择一个备份！"), MsgButtons::Ok,
                             MsgIcon::Exclamation);
        return;
    }
    const QString backup = item->data(0, Qt::UserRole).toString();
    const QString name = item->text(0);
    const QString when = item->text(1);
    const QString material = dataFile(name);
    if (safekeeping::fileInUse(material)) {
        dialogs().messageBox(
            QStringLiteral("^_^ 有窗口正在使用 %1，请先关闭这些窗口再恢复！").arg(name),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (dialogs().messageBox(QStringLiteral("确定要用 %1 的备份替换 %2 吗？\n"
                                            "替换前会先备份现在的 %2。")
                                 .arg(when, name),
                             MsgButtons::YesNo, MsgIcon::Question, kPrompt) != MsgResult::Yes)
        return;
    QString error;
    if (!safekeeping::restoreFile(material, backup, &error)) {
        dialogs().messageBox(QStringLiteral("^_^ 恢复失败：%1").arg(error), MsgButtons::Ok,
                             MsgIcon::Exclamation);
        return;
    }
    reload();
    dialogs().messageBox(QStringLiteral("%1 已恢复为 %2 的备份。").arg(name, when), MsgButtons::Ok,
                         MsgIcon::Information, kPrompt);
}

void frmbeifen::exportChosen() {
    const QStringList choice = Combo1->currentData().toStringList();
    if (choice.isEmpty())
        return;
    const QString material = dataFile(choice[0]);
    QString error;
    if (choice.size() == 1) {
        const auto folder = fileDialogs().chooseFolder(
            QStringLiteral("导出 %1：选择存放的文件夹").arg(choice[0]), this);
        if (!folder)
            return;
        const QString target = QDir(*folder).filePath(QFileInfo(choice[0]).completeBaseName());
        QStringList written;
        if (!materialio::exportFile(material, target, &written, &error)) {
            dialogs().messageBox(QStringLiteral("^_^ 导出失败：%1").arg(error), MsgButtons::Ok,
                                 MsgIcon::Exclamation);
            return;
        }
        note(QStringLiteral("已导出 %1 的 %2 个表到 %3")
                 .arg(choice[0])
                 .arg(written.size())
                 .arg(QDir::toNativeSeparators(target)));
        dialogs().messageBox(QStringLiteral("已导出 %1 的 %2 个表到文件夹\n%3")
                                 .arg(choice[0])
                                 .arg(written.size())
                                 .arg(QDir::toNativeSeparators(target)),
                             MsgButtons::Ok, MsgIcon::Information, kPrompt);
        return;
    }
    const auto target = fileDialogs().saveFile(QStringLiteral("导出表“%1”").arg(choice[1]),
                                               choice[1] + QStringLiteral(".txt"),
                                               QStringLiteral("文本文件 (*.txt)"), this);
    if (!target)
        return;
    if (!materialio::exportTable(material, choice[1], *target, &error)) {
        dialogs().messageBox(QStringLiteral("^_^ 导出失败：%1").arg(error), MsgButtons::Ok,
                             MsgIcon::Exclamation);
        return;
    }
    note(QStringLiteral("已导出表“%1”到 %2").arg(choice[1], QDir::toNativeSeparators(*target)));
    dialogs().messageBox(
        QStringLiteral("已导出表“%1”到\n%2").arg(choice[1], QDir::toNativeSeparators(*target)),
        MsgButtons::Ok, MsgIcon::Information, kPrompt);
}

void frmbeifen::importFile() {
    const auto source = fileDialogs().openFile(
        QStringLiteral("导入资料"), QStringLiteral("文本文件 (*.txt);;所有文件 (*)"), this);
    if (!source)
        return;
    SSTab1->setCurrentIndex(2);
    const materialio::ImportPlan plan = materialio::planImport(*source);
    if (!plan.error.isEmpty()) {
        note(plan.error);
        dialogs().messageBox(plan.error, MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The whole list stays in the report; the question shows its start.
    note(plan.summary(int(plan.skipped.size())));
    if (plan.adds.empty()) {
        dialogs().messageBox(plan.summary(15) + QStringLiteral("\n\n没有可以导入的记录。"),
                             MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    if (dialogs().messageBox(plan.summary(15) + QStringLiteral("\n\n确定导入吗？"),
                             MsgButtons::YesNo, MsgIcon::Question, kPrompt) != MsgResult::Yes)
        return;
    QString error;
    const int added = materialio::applyImport(plan, &error);
    if (added < 0) {
        note(error);
        dialogs().messageBox(QStringLiteral("^_^ 导入失败，没有导入任何记录：%1").arg(error),
                             MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    reload();
    const QString done = QStringLiteral("已导入 %1 条记录到表“%2”（%3）。")
                             .arg(added)
                             .arg(plan.table->name, plan.table->file);
    note(done);
    dialogs().messageBox(done, MsgButtons::Ok, MsgIcon::Information, kPrompt);
}

} // namespace yz::editors
