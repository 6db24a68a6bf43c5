#pragma once
// The student's own copies of the delivered files in an installed program
// (paths.h): made at start wherever one is missing, checked, and put back from
// the delivered file on request. A file the student already has is never
// overwritten and never deleted; a bad one is kept under another name.
// Nothing here shows a message: each problem carries its text, and the start
// of the program decides how to show it. In a run folder there is nothing to do.

#include <QList>
#include <QString>

namespace yz {

struct UserFileProblem {
    enum Kind {
        FolderUnusable,   // a per-user folder cannot be created or written
        DeliveredMissing, // a delivered file is missing from the installed tree
        CopyFailed,       // the delivered file could not be copied
        InvalidMaterial,  // a per-user material file cannot be used; may be put back
        DeliveredInvalid, // ...and the delivered one cannot be opened either
    };
    Kind kind;
    QString file;      // the file concerned (the folder for FolderUnusable)
    QString message;   // the whole text for the user; for InvalidMaterial a Yes/No question
    QString delivered; // the delivered file behind it, where there is one
    QString keptAs;    // InvalidMaterial: the name the bad copy is kept under when put back
};

// Makes the per-user folders and copies every delivered file the student does
// not have yet. Where the material folder cannot be used, the material of this
// session is copied into a temporary folder instead (lost at the end);
// where the settings folder cannot be used, the delivered settings are read.
QList<UserFileProblem> prepareUserFiles();

// Opens every per-user material file with the password and looks for its
// tables (a key derivation per file, ~30 ms each). One InvalidMaterial
// problem per file that fails where the delivered file is sound, one
// DeliveredInvalid where both fail (the settings' password is then the
// likely cause, and putting the file back would not help).
QList<UserFileProblem> checkUserMaterial();

// For an InvalidMaterial problem: renames the per-user copy to its keptAs
// name ("yzdata.db.bad-20260101-120000", another free name if that has been
// taken since) and copies the delivered file in its place. Empty on success,
// else the message; when the rename fails nothing has changed.
QString restoreDeliveredFile(const UserFileProblem& problem);

// The name a bad copy is kept under: free in its folder, never an existing file.
QString keptNameFor(const QString& file);

} // namespace yz
