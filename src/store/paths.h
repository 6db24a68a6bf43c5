#pragma once
// Where the program's files are: everything is found relative to the folder of
// the executable, never the current directory.

#include <QString>

namespace yz {

// The program's folder (native separators, no trailing separator unless it is a
// root). Tests point it at a temporary copy of the run folder.
QString programFolder();
void setProgramFolder(const QString& folder);

// The program folder with one separator appended unless it already ends in one,
// then the relative name, whose backslashes become the native separator:
// a folder that is a root gives a single separator, never a doubled one.
QString pathInProgramFolder(const QString& folder, const QString& relative);
QString programPath(const QString& relative);

// A material file under data/ by its bare name ("yzdata2.db").
QString dataFile(const QString& fileName);

// The settings file beside the program.
QString settingsFile();

// A value of the settings file, or fallback when the file or key is missing.
QString setting(const QString& key, const QString& fallback = {});

// The database password: the Pwd of the connect string in the settings file.
// Empty when the file, the key or the Pwd part is missing.
QString databasePassword();

} // namespace yz
