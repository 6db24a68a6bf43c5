#include "pendingedits.h"

#include "platform/dialogs.h"
#include "store/dataconnection.h"

namespace yz::ui {

void askWhichVersionToKeep(DataConnection* connection) {
    QObject::connect(connection, &DataConnection::conflict, connection,
                     [](const DataConnection::Conflict& c, DataConnection::Keep& keep) {
                         VersionQuestion q;
                         q.text =
                             QStringLiteral("^_^ 《%1》第 %2 条记录在你修改的时候已被另一个窗口"
                                            "修改并保存。\n要保留哪一个版本？")
                                 .arg(c.table)
                                 .arg(c.position);
                         q.fields = c.fields;
                         for (const QVariant& v : c.mine)
                             q.mine << v.toString();
                         for (const QVariant& v : c.stored)
                             q.stored << v.toString();
                         switch (dialogs().chooseVersion(q)) {
                         case VersionChoice::Mine:
                             keep = DataConnection::Keep::Mine;
                             break;
                         case VersionChoice::Stored:
                             keep = DataConnection::Keep::Stored;
                             break;
                         case VersionChoice::Back:
                             keep = DataConnection::Keep::Back;
                             break;
                         }
                     });
}

QString discardQuestion(const QString& whatIsLost) {
    return QStringLiteral("^_^ 所做的修改没能保存：\n%1\n\n关闭窗口将放弃这些修改。"
                          "放弃修改并关闭窗口吗？\n（选“否”留在窗口中，修改仍在。）")
        .arg(whatIsLost);
}

bool writeBeforeClosing(const QList<DataConnection*>& connections) {
    for (DataConnection* c : connections) {
        if (!c || !c->isDirty() || c->updateRecord())
            continue;
        // A conflict the user went back from leaves the edit too: only a
        // file that refuses it makes the window unable to close.
        if (c->lastFailure().code == DataError::ChangedElsewhere)
            return false;
        if (dialogs().messageBox(discardQuestion(c->pendingEdit().describe()), MsgButtons::YesNo,
                                 MsgIcon::Question, QStringLiteral("砚舟提示")) != MsgResult::Yes)
            return false;
        c->cancelUpdate();
    }
    return true;
}

} // namespace yz::ui
