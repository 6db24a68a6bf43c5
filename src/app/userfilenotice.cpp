#include "userfilenotice.h"

#include "platform/dialogs.h"

namespace yz {

void showUserFileProblems(const QList<UserFileProblem>& problems) {
    for (const UserFileProblem& p : problems) {
        if (p.kind != UserFileProblem::InvalidMaterial) {
            dialogs().messageBox(p.message, MsgButtons::Ok, MsgIcon::Exclamation);
            continue;
        }
        if (dialogs().messageBox(p.message, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            continue;
        if (const QString failure = restoreDeliveredFile(p); !failure.isEmpty())
            dialogs().messageBox(failure, MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

} // namespace yz
