#include "windowlist.h"

#include "browsers/browser.h"
#include "editors/frmbeifen.h"
#include "editors/frmshiti.h"
#include "editors/frmuseradd.h"
#include "editors/recordeditor.h"
#include "reading/frmbbwy.h"
#include "reading/frmdgwylbiao.h"
#include "reading/frmsearch.h"
#include "reading/frmxue.h"
#include "search/frmsousuo.h"
#include "selftest/answerview.h"
#include "selftest/frmchengji.h"
#include "selftest/frmhuigu.h"
#include "selftest/frmlian.h"
#include "ui/windows.h"
#include "utilities/frmabout.h"
#include "utilities/frmqichen.h"
#include "utilities/frmtip.h"

namespace yz {

void registerAllWindows() {
    // One line per window: ui::registerWindow("Name", [] { return new Name; });
    ui::registerWindow(QStringLiteral("Frmxue"), [] { return new reading::Frmxue; });
    ui::registerWindow(QStringLiteral("Frmlian"), [] { return new selftest::Frmlian; });
    ui::registerWindow(QStringLiteral("Frmchengji"), [] { return new selftest::Frmchengji; });
    ui::registerWindow(QStringLiteral("Frmhuigu"), [] { return new selftest::Frmhuigu; });
    ui::registerWindow(QStringLiteral("Frmdaan"), [] { return new selftest::Frmdaan; });
    ui::registerWindow(QStringLiteral("frmTip"), [] { return new utilities::frmTip; });
    ui::registerWindow(QStringLiteral("frmAbout"), [] { return new utilities::frmAbout; });
    ui::registerWindow(QStringLiteral("Frmqichen"), [] { return new utilities::Frmqichen; });
    ui::registerWindow(QStringLiteral("Frmgymj"), [] {
        return new browsers::CollectionBrowser(browsers::quotationBrowser());
    });
    ui::registerWindow(QStringLiteral("Frmxfkj"), [] {
        return new browsers::CollectionBrowser(browsers::studyMethodBrowser());
    });
    ui::registerWindow(QStringLiteral("frmshiti"), [] { return new editors::frmshiti; });
    ui::registerWindow(QStringLiteral("frmcaozuo"), [] { return new editors::frmcaozuo; });
    ui::registerWindow(QStringLiteral("Frmtjiamci"), [] { return new editors::Frmtjiamci; });
    ui::registerWindow(QStringLiteral("frmdgwytjia"), [] { return new editors::frmdgwytjia; });
    ui::registerWindow(QStringLiteral("frmuseradd"), [] { return new editors::frmuseradd; });
    ui::registerWindow(QStringLiteral("frmbeifen"), [] { return new editors::frmbeifen; });
    ui::registerWindow(QStringLiteral("Frmsearch"), [] { return new reading::Frmsearch; });
    ui::registerWindow(QStringLiteral("Frmdgwylbiao"), [] { return new reading::Frmdgwylbiao; });
    ui::registerWindow(QStringLiteral("Frmbbwy"), [] { return new reading::Frmbbwy; });
    ui::registerWindow(QStringLiteral("Frmsousuo"), [] { return new search::Frmsousuo; });
    // The full-text search from every module window.
    ui::addWindowShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("Frmsousuo"));
}

} // namespace yz
