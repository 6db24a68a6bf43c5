// Builds the three encrypted material files from the text sources under
// content/ (one folder per file, one .txt per table, see contentformat.h).
//
// usage: yzbuild CONTENT_DIR SETTINGS_DIR OUT_DIR
// The password is the Pwd of the connect string in SETTINGS_DIR/yanzhou.ini.

#include "store/contentformat.h"
#include "store/database.h"
#include "store/paths.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace yz;

static int failWith(const QString& message) {
    std::fprintf(stderr, "yzbuild: %s\n", qPrintable(message));
    return 1;
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return failWith(QStringLiteral("usage: yzbuild CONTENT_DIR SETTINGS_DIR OUT_DIR"));
    const QDir contentDir(args[1]);
    setProgramFolder(args[2]);
    const QString password = databasePassword();
    if (password.isEmpty())
        return failWith(QStringLiteral("no Pwd in the connect string of %1").arg(settingsFile()));
    QDir().mkpath(args[3]);

    for (const QString& file : {schema::kMainFile, schema::kClassicsFile, schema::kQuestionsFile}) {
        const QString target = QDir(args[3]).filePath(file);
        const QString temp = target + QStringLiteral(".building");
        QFile::remove(temp);
        DataFailure failure;
        auto db = Database::openWithPassword(temp, password, true, &failure);
        if (!db)
            return failWith(failure.text);
        db->exec(QStringLiteral("BEGIN"));
        for (const schema::Table& table : schema::tables()) {
            if (table.file != file)
                continue;
            if (!db->exec(schema::createStatement(table), &failure))
                return failWith(failure.text);
            const QString source = contentDir.filePath(QFileInfo(file).completeBaseName() + '/' + table.name + QStringLiteral(".txt"));
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
                std::fprintf(stderr, "yzbuild: %s: no source, table left empty\n", qPrintable(source));
                continue;
            }
            const auto parsed = content::parse(QString::fromUtf8(in.readAll()));
            if (!parsed.error.isEmpty())
                return failWith(source + QStringLiteral(": ") + parsed.error);
            QStringList names;
            for (const auto& f : table.fields)
                names << f.name;
            int n = 0;
            for (const content::Record& r : parsed.records) {
                ++n;
                QStringList cols, marks;
                QVariantList values;
                for (auto it = r.begin(); it != r.end(); ++it) {
                    if (!names.contains(it.key()))
                        return failWith(QStringLiteral("%1: record %2: no field %3 in %4")
                                            .arg(source).arg(n).arg(it.key(), table.name));
                    cols << quoteIdentifier(it.key());
                    marks << QStringLiteral("?");
                    values << it.value();
                }
                Statement insert(*db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(quoteIdentifier(table.name), cols.join(','), marks.join(',')));
                for (int i = 0; i < values.size(); ++i)
                    insert.bind(i + 1, values[i]);
                insert.step();
                if (insert.failed())
                    return failWith(QStringLiteral("%1: record %2: %3").arg(source).arg(n).arg(insert.error()));
            }
            std::printf("yzbuild: %s %s: %d records\n", qPrintable(file), qPrintable(table.name), n);
        }
        if (!db->exec(QStringLiteral("COMMIT"), &failure))
            return failWith(failure.text);
        db.reset();
        QFile::remove(target);
        if (!QFile::rename(temp, target))
            return failWith(QStringLiteral("cannot write %1").arg(target));
    }
    return 0;
}
