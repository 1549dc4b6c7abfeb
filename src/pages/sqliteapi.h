// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SQLite, opened when the first search index is built rather than linked:
// as a linked library it was loaded and bound at every start, and a reader
// may never search.
#include <sqlite3.h>

struct TSqliteApi {
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close) close;
    decltype(&sqlite3_exec) exec;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_prepare_v2) prepare_v2;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_reset) reset;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_clear_bindings) clear_bindings;
    decltype(&sqlite3_bind_int64) bind_int64;
    decltype(&sqlite3_bind_text) bind_text;
    decltype(&sqlite3_bind_pointer) bind_pointer;
    decltype(&sqlite3_column_bytes) column_bytes;
    decltype(&sqlite3_column_double) column_double;
    decltype(&sqlite3_column_int64) column_int64;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_create_function) create_function;
    decltype(&sqlite3_user_data) user_data;
    decltype(&sqlite3_value_int64) value_int64;
    decltype(&sqlite3_result_error_code) result_error_code;
    decltype(&sqlite3_result_int) result_int;
    decltype(&sqlite3_result_null) result_null;
    decltype(&sqlite3_result_text) result_text;
};

// The library's functions; raises EHalvoraError when it cannot be opened.
const TSqliteApi& Sql();
