#include "exportreport.h"

#include "platform/dialogs.h"
#include "reading/exporttoword.h"

namespace yz {

void exportAndReport(const QString& text) {
    const WordExport result = ExportToWord(text);
    dialogs().messageBox(exportMessage(result), MsgButtons::Ok,
                         result.opened ? MsgIcon::Information : MsgIcon::Exclamation);
}

} // namespace yz
