#pragma once
// Shows what went wrong with the student's own files (store/userfiles.h)
// through the dialogs service, and puts a delivered file back where the
// student agrees.

#include "store/userfiles.h"

namespace yz {

// One message box per problem, in order. An InvalidMaterial problem is a
// Yes/No question: Yes puts the delivered file back (the bad one kept under
// its new name), No leaves the file as it is. A failed restore is shown too.
void showUserFileProblems(const QList<UserFileProblem>& problems);

} // namespace yz
