#pragma once
// The SQLCipher engine, opened on first use rather than linked: the library
// brings OpenSSL's libcrypto with it, whose thousands of symbols the dynamic
// loader would otherwise bind at every start of the program, before the
// launcher (which reads no material) can show itself.

#include <QString>

#include <sqlite3.h>

namespace yz::sql {

// The engine's functions used here, each named as the engine's own without
// its "sqlite3_" prefix.
#define YZ_SQLITE_FUNCTIONS(X)                                                                     \
    X(open_v2)                                                                                     \
    X(key)                                                                                         \
    X(close)                                                                                       \
    X(close_v2)                                                                                    \
    X(exec)                                                                                        \
    X(errmsg)                                                                                      \
    X(extended_errcode)                                                                            \
    X(file_control)                                                                                \
    X(free)                                                                                        \
    X(busy_timeout)                                                                                \
    X(create_function_v2)                                                                          \
    X(last_insert_rowid)                                                                           \
    X(changes)                                                                                     \
    X(db_readonly)                                                                                 \
    X(randomness)                                                                                  \
    X(prepare_v2)                                                                                  \
    X(finalize)                                                                                    \
    X(step)                                                                                        \
    X(reset)                                                                                       \
    X(clear_bindings)                                                                              \
    X(stmt_readonly)                                                                               \
    X(bind_null)                                                                                   \
    X(bind_int64)                                                                                  \
    X(bind_text)                                                                                   \
    X(column_count)                                                                                \
    X(column_type)                                                                                 \
    X(column_int64)                                                                                \
    X(column_double)                                                                               \
    X(column_text)                                                                                 \
    X(column_bytes)                                                                                \
    X(result_int)                                                                                  \
    X(result_double)                                                                               \
    X(value_type)                                                                                  \
    X(value_text)                                                                                  \
    X(value_bytes)                                                                                 \
    X(value_int64)                                                                                 \
    X(user_data)                                                                                   \
    X(backup_init)                                                                                 \
    X(backup_step)                                                                                 \
    X(backup_finish)

struct Engine {
#define YZ_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name = nullptr;
    YZ_SQLITE_FUNCTIONS(YZ_SQLITE_MEMBER)
#undef YZ_SQLITE_MEMBER
};

// The engine, loaded at the first call and kept to the end of the program;
// null when the library cannot be loaded or lacks a function, and error()
// says why.
const Engine* engine();
QString error();

} // namespace yz::sql
