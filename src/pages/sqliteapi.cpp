// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/sqliteapi.h"

#include "util/errors.h"

#include <dlfcn.h>

namespace {

constexpr const char* kSqliteLibrary = "libsqlite3.so.0";

template <typename F> bool Resolve(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

const TSqliteApi* OpenSqlite() {
    // RTLD_NOW binds every symbol when the library loads, so a library missing a dependency fails
    // here rather than at the first call; RTLD_LOCAL keeps SQLite's symbols out of the global
    // namespace.
    void* library = dlopen(kSqliteLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    // Static so that the returned pointer outlives this call; it is filled only once because
    // OpenSqlite runs only from the static initialiser in Sql.
    static TSqliteApi a;
    // The && chain stops at the first function the library lacks, and then the whole open fails
    // with null rather than handing out a table with empty entries.
    const bool ok =
        Resolve(library, "sqlite3_open_v2", a.open_v2) && Resolve(library, "sqlite3_close", a.close) &&
        Resolve(library, "sqlite3_exec", a.exec) && Resolve(library, "sqlite3_errmsg", a.errmsg) &&
        Resolve(library, "sqlite3_prepare_v2", a.prepare_v2) && Resolve(library, "sqlite3_step", a.step) &&
        Resolve(library, "sqlite3_reset", a.reset) && Resolve(library, "sqlite3_finalize", a.finalize) &&
        Resolve(library, "sqlite3_clear_bindings", a.clear_bindings) &&
        Resolve(library, "sqlite3_bind_int64", a.bind_int64) &&
        Resolve(library, "sqlite3_bind_text", a.bind_text) &&
        Resolve(library, "sqlite3_bind_pointer", a.bind_pointer) &&
        Resolve(library, "sqlite3_column_bytes", a.column_bytes) &&
        Resolve(library, "sqlite3_column_double", a.column_double) &&
        Resolve(library, "sqlite3_column_int64", a.column_int64) &&
        Resolve(library, "sqlite3_column_text", a.column_text) &&
        Resolve(library, "sqlite3_create_function", a.create_function) &&
        Resolve(library, "sqlite3_user_data", a.user_data) &&
        Resolve(library, "sqlite3_value_int64", a.value_int64) &&
        Resolve(library, "sqlite3_result_error_code", a.result_error_code) &&
        Resolve(library, "sqlite3_result_int", a.result_int) &&
        Resolve(library, "sqlite3_result_null", a.result_null) &&
        Resolve(library, "sqlite3_result_text", a.result_text);
    return ok ? &a : nullptr;
}

} // namespace

const TSqliteApi& Sql() {
    // Opened once, whichever thread builds the first index.
    static const TSqliteApi* const api = OpenSqlite();
    // A failed open is kept as null in the static, so every later call throws again without trying
    // dlopen a second time.
    if (!api) throw EHalvoraError(std::string("Search: cannot open the SQLite library ") + kSqliteLibrary);
    return *api;
}
