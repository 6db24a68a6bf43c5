#pragma once
// Which program the desktop would open a web page, mail link or file with,
// asked the way xdg-open itself decides, so that the program can tell the
// user when there is none instead of handing the target to nobody.

#include <QString>
#include <QUrl>

namespace yz {

// The desktop file of the default application for a type ("x-scheme-handler/
// https", "application/vnd…document"), as xdg-mime reports it; empty when
// there is none or xdg-mime cannot be run.
QString defaultApplication(const QString& mimeType);

// The type xdg-mime gives a file; empty when it cannot tell.
QString fileType(const QString& path);

// Whether the desktop has a program for the target: the default application
// of its type (the link's scheme, or the file's type); a web page may also go
// to one of the web browsers xdg-open tries ($BROWSER, x-www-browser, …).
bool desktopCanOpen(const QUrl& url);

} // namespace yz
