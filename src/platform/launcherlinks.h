#pragma once
// What the launcher's web and mail links open, and the texts that go with them.

#include <QString>

namespace yz {

struct LauncherLinks {
    QString homePage;
    QString updatePage;
    QString suggestionMail;
    QString mailSubject;
};

// From the [links] section of the settings file. A target the file leaves
// without a real address (missing, empty or a placeholder) is empty: the
// program has no page or mailbox to offer there.
LauncherLinks launcherLinks();

// Whether an address names something that can really be reached: a web page
// or a mail address (bare or as a mail link) whose host is not one of the
// names kept for examples and documentation (example.com, example.net,
// example.org and their subdomains, the .example, .invalid and .localhost
// domains, localhost). An empty text is no address.
bool isRealAddress(const QString& address);

// A mail link to `address` with `subject`. Both are percent-encoded, so a
// value in the settings file cannot add recipients or headers to the mail.
// An empty subject leaves the subject out.
QString mailLink(const QString& address, const QString& subject);

// The version message shown before the update page opens.
QString versionMessage(const QString& version);

// Show states of the shell's open action.
constexpr int kShowHidden = 0;
constexpr int kShowMaximised = 3;

} // namespace yz
